// frmRecover: the window "恢复未保存的绘画" shown at start-up when drawings of instances that ended
// without cleaning up were kept. It lists each copy with its time, canvas size, document name
// ("未保存的新文档" when untitled) and thumbnail; a damaged copy is listed with its problem and
// cannot be recovered, only deleted. "恢复" closes the window with the chosen copy (Accepted);
// "删除" removes the chosen copy's files and takes it off the list (the window closes when the
// list is empty); "以后再说" and the close box close it with every remaining copy kept (Rejected).
#pragma once
#include <QDialog>
#include <vector>

#include "document/RecoveryStore.h"

class QListWidget;
class QPushButton;

class frmRecover : public QDialog {
  public:
    explicit frmRecover(std::vector<recovery::Entry>& entries, QWidget* parent = nullptr);

    void cmdRecover_Click();
    void cmdDelete_Click();
    void cmdLater_Click();
    // After Accepted: the index into the entries of the copy to recover.
    int Chosen() const { return m_chosen; }

    QListWidget* lstCopies = nullptr;
    QPushButton* cmdRecover = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdLater = nullptr;

    // The line the list shows for an entry.
    static QString EntryText(const recovery::Entry& entry);

  private:
    void Fill();
    void SelectionChanged();
    int Selected() const;

    std::vector<recovery::Entry>& m_entries;
    int m_chosen = -1;
};

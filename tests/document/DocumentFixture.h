// The main window with every modal dialog scripted: the new-canvas dialog runs the test's
// script, the error window is recorded (after one tick of its hint timer) and closed with
// "我知道啦!", any other dialog is cancelled; the file dialogs answer from a queue of paths.
#pragma once
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "app/Fm1.h"
#include "app/WindowPictures.h"
#include "app/errbox.h"
#include "document/frmNew.h"
#include "platform/forms/CommonDialog.h"
#include "platform/forms/ModalRunner.h"
#include "platform/forms/PictureBoxWidget.h"
#include "tests/tools/MainWindowFixture.h"

namespace testing_document {

struct SeenError {
    QString code, reason, hint;
    QWidget* owner = nullptr;  // compare only while it lives
    QString ownerName;         // its object name, read while the window was open
};

class DocumentTest : public testing_app::MainWindowTest {
  protected:
    void SetUp() override {
        Fm1::SetEmbeddedViewAllowed(false);
        Fm1::SetExternalOpener([](const QUrl&) {});
        runner = std::make_unique<forms::ScopedModalRunner>([this](QDialog& form, QWidget* owner) {
            if (auto* box = dynamic_cast<errbox*>(&form)) {
                box->Timer1.fire();
                errors.push_back({box->Label2->text(), box->Label3->text(), box->Label4->text(), owner,
                                  owner ? owner->objectName() : QString()});
                box->Command1->click();
            } else if (auto* dialog = dynamic_cast<frmNew*>(&form); dialog && onNew) {
                onNew(*dialog);
            } else {
                form.reject();
            }
            return form.result();
        });
        forms::SetFileDialogDriver([this](const forms::FileDialogRequest& request) {
            requests.push_back(request);
            forms::FileDialogAnswer answer;
            if (!answers.empty()) {
                answer.path = answers.front();
                answers.pop_front();
                answer.accepted = !answer.path.isEmpty();
            }
            return answer;
        });
    }
    void TearDown() override {
        forms::SetFileDialogDriver({});
        runner.reset();
        delete Fm1::Existing();
        Fm1::SetExternalOpener({});
        Fm1::SetEmbeddedViewAllowed(true);
        MainWindowTest::TearDown();
    }
    // Fills the new-canvas dialog and presses OK.
    static std::function<void(frmNew&)> Confirm(const QString& w, const QString& h, int colour = 0) {
        return [=](frmNew& d) {
            d.txtWidth->setText(w);
            d.txtHeight->setText(h);
            d.cboColor->setCurrentIndex(colour);
            d.cmdOK->click();
        };
    }

    std::unique_ptr<forms::ScopedModalRunner> runner;
    std::function<void(frmNew&)> onNew;
    std::vector<SeenError> errors;
    std::vector<forms::FileDialogRequest> requests;
    std::deque<QString> answers;  // the paths the file dialogs choose; "" cancels
};

}  // namespace testing_document

// The interface a control object offers its host to place it on a form: the control's top-level
// widget (a QWidget, handed over as void* so this layer stays free of Qt). The object keeps owning
// the widget; the host reparents it into its form. Once the host's form has destroyed the widget,
// GetWidget gives E_UNEXPECTED.
#pragma once
#include "platform/com/Unknown.h"

namespace com {

inline const IID IID_IControlWidget = GuidFromLiteral("{C6F66B22-48A9-478A-AF72-80BD1E9CDA79}");

class IControlWidget : public IUnknown {
  public:
    virtual HRESULT GetWidget(void** qwidget) = 0;
};

}  // namespace com

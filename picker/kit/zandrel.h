// The host kit of the colour-picker control library zandrel: everything a host needs to create the
// ColorPick control by its ProgID, place its widget, receive its events and property changes, call
// it through dispatch, persist its properties and read its type description. Link the kit's library
// (CMake: find_package(zandrel) and zandrel::kit; pkg-config: zandrel), never libzandrel.so itself:
// the control is found through the registry. See share/doc/zandrel/zandrel.md.
#pragma once

#include "picker/Guids.h"                  // class, interface and library ids, dispatch ids
#include "platform/com/ConnectionPoint.h"  // event sinks: Connect, Disconnect, EventSink
#include "platform/com/ControlWidget.h"    // IControlWidget: the control's QWidget
#include "platform/com/Dispatch.h"         // IDispatch, Variant, Dispatcher
#include "platform/com/PropertyBag.h"      // IPersistPropertyBag and a ready property bag
#include "platform/com/Registry.h"         // the registry file
#include "platform/com/Server.h"           // CoCreateInstanceByProgID, CoFreeUnusedLibraries
#include "platform/com/TypeLibrary.h"      // reading the type description
#include "platform/com/Unknown.h"          // IUnknown, IClassFactory, ComPtr
#include "platform/forms/RuntimeError.h"   // the errors Dispatcher throws

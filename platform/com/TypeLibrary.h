// Type descriptions: what a server library's classes and interfaces are, with their members and
// dispatch ids, so that a host can learn them without the library's headers. A library carries its
// description inside its own file as a text block (the type library's registry entry, the key
// linux64 under its version and locale, names the library's path), in this form, one item a line:
//
//   #typelib 1
//   library <name> <libid> <version> <locale> "<help string>"
//   coclass <name> <clsid> progid <ProgID> default <interface> source <event interface>
//   dispinterface <name> <iid>              the members that follow belong to it:
//   property <name> <dispid> <type> <argument name>     read and write
//   method <name> <dispid>                              no arguments, no result
//   event <name> <dispid>                               raised through the connection point
//   #end
//
// Dispatch ids are written in C notation (decimal or 0x hex); types are Boolean, String, OLE_COLOR,
// Long. Pure C++.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/Dispatch.h"

namespace com {

struct TypeMember {
    std::string kind;  // "property", "method" or "event"
    std::string name;
    DISPID id = DISPID_UNKNOWN;
    std::string type;     // properties only
    std::string argName;  // properties only: the name of the value written
};

struct TypeInterface {
    std::string name;
    IID iid;
    std::vector<TypeMember> members;
    // The member called `name` (letter case ignored), or nullptr.
    const TypeMember* find(std::string_view name) const;
};

struct TypeClass {
    std::string name;
    CLSID clsid;
    std::string progId;
    std::string defaultInterface;
    std::string sourceInterface;
};

struct TypeLibrary {
    std::string name;
    GUID libid;
    std::string version;
    int locale = 0;
    std::string helpString;
    std::vector<TypeClass> classes;
    std::vector<TypeInterface> interfaces;
    const TypeInterface* findInterface(std::string_view name) const;
};

// Reads the description a library file (or a plain description file) carries. False with *error
// set when the file cannot be read, holds no description, or holds a malformed one (with its line).
bool LoadTypeLibrary(const std::string& path, TypeLibrary* out, std::string* error);
// The same for the text of a description (from "#typelib 1" to "#end").
bool ParseTypeLibrary(std::string_view text, TypeLibrary* out, std::string* error);

}  // namespace com

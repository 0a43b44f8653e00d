/*
 * Renders a value tree as text by double dispatch: each object's acceptVisitor calls back the
 * matching visit overload, which appends to _result. Containers write a newline and an opening tag
 * at the current indent, raise the level by one, render each child through appendNested at the
 * raised level, then lower the level and close the tag. Scalars append their value inline after
 * their key or index. For example, an array holding 5 and "a" at level 0 gives a newline,
 * "<array>", a tab and "00: 5", a tab and "01: a", then "</array>".
 */
#include "foundation/VXPrettyPrinter.h"

#include <cstdio>

#include "foundation/VXArray.h"
#include "foundation/VXBool.h"
#include "foundation/VXDictionary.h"
#include "foundation/VXDouble.h"
#include "foundation/VXFloat.h"
#include "foundation/VXInteger.h"
#include "foundation/VXSet.h"
#include "foundation/VXString.h"

NS_VX_BEGIN

VXPrettyPrinter::VXPrettyPrinter(int indentLevel) : _indentLevel(0) { setIndentLevel(indentLevel); }

void VXPrettyPrinter::clear() { _result.clear(); }

std::string VXPrettyPrinter::getResult() { return _result; }

void VXPrettyPrinter::setIndentLevel(int indentLevel) {
    _indentLevel = indentLevel;
    // Negative levels give no tabs, rather than a negative count converted to a huge size.
    _indentStr.assign(indentLevel > 0 ? static_cast<size_t>(indentLevel) : 0, '\t');
}

void VXPrettyPrinter::appendNested(const VXObject* p) {
    // A fresh printer keeps the child's text apart from this result and starts at the already
    // raised level, so a nested container's tags sit one tab deeper than its parent's.
    VXPrettyPrinter v(_indentLevel);
    // acceptVisitor is not const, hence the cast.
    const_cast<VXObject*>(p)->acceptVisitor(v);
    _result += v.getResult();
}

void VXPrettyPrinter::visitObject(const VXObject* p) {
    char buf[50];
    // Objects with no visit overload of their own print as their address.
    std::snprintf(buf, sizeof(buf), "%p", static_cast<const void*>(p));
    _result += buf;
}

void VXPrettyPrinter::visit(const VXBool* p) { _result += p->getValue() ? "true" : "false"; }

void VXPrettyPrinter::visit(const VXInteger* p) {
    char buf[50];
    std::snprintf(buf, sizeof(buf), "%d", p->getValue());
    _result += buf;
}

void VXPrettyPrinter::visit(const VXFloat* p) {
    // "%f" of a large float runs past any small buffer: size it from the value.
    const int length = std::snprintf(nullptr, 0, "%f", p->getValue());
    // The extra byte holds the terminator snprintf writes; the resize below drops it again.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(&text[0], text.size(), "%f", p->getValue());
    text.resize(static_cast<size_t>(length));
    _result += text;
}

void VXPrettyPrinter::visit(const VXDouble* p) {
    // Same two-pass sizing as for floats.
    const int length = std::snprintf(nullptr, 0, "%lf", p->getValue());
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(&text[0], text.size(), "%lf", p->getValue());
    text.resize(static_cast<size_t>(length));
    _result += text;
}

void VXPrettyPrinter::visit(const VXString* p) { _result += p->getCString(); }

void VXPrettyPrinter::visit(const VXArray* p) {
    _result += "\n";
    _result += _indentStr;
    _result += "<array>\n";
    // This raise must be matched by the lowering after the loop, or the closing tag and later
    // siblings are indented wrongly.
    setIndentLevel(_indentLevel + 1);
    VXObject* object = nullptr;
    unsigned int i = 0;
    VXARRAY_FOREACH(p, object) {
        if (i > 0) _result += "\n";
        // Introducers are appended, not formatted into a fixed buffer: depth and key length are
        // unbounded.
        char index[16];
        // %02u pads indexes below 10 to two digits, so 3 gives "03: ", while 123 prints in full as
        // "123: ".
        std::snprintf(index, sizeof(index), "%02u: ", i);
        _result += _indentStr;
        _result += index;
        appendNested(object);
        ++i;
    }
    setIndentLevel(_indentLevel - 1);
    _result += "\n";
    _result += _indentStr;
    _result += "</array>";
}

void VXPrettyPrinter::visit(const VXDictionary* p) {
    _result += "\n";
    _result += _indentStr;
    _result += "<dict>\n";
    setIndentLevel(_indentLevel + 1);
    // VXDICT_FOREACH needs a non-const dictionary.
    VXDictionary* dict = const_cast<VXDictionary*>(p);
    VXDictElement* element = nullptr;
    bool first = true;
    VXDICT_FOREACH(dict, element) {
        if (!first) _result += "\n";
        first = false;
        _result += _indentStr;
        _result += element->getStrKey();
        _result += ": ";
        appendNested(element->getObject());
    }
    setIndentLevel(_indentLevel - 1);
    _result += "\n";
    _result += _indentStr;
    _result += "</dict>";
}

void VXPrettyPrinter::visit(const VXSet* p) {
    _result += "\n";
    _result += _indentStr;
    _result += "<set>\n";
    setIndentLevel(_indentLevel + 1);
    VXSet* set = const_cast<VXSet*>(p);
    bool first = true;
    // Children come in ascending address order, so their order in the output is not the order they
    // were added in.
    for (VXSetIterator it = set->begin(); it != set->end(); ++it) {
        if (!first) _result += "\n";
        first = false;
        _result += _indentStr;
        appendNested(*it);
    }
    setIndentLevel(_indentLevel - 1);
    _result += "\n";
    _result += _indentStr;
    _result += "</set>\n";
}

NS_VX_END

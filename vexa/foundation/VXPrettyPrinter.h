// Renders a tree of containers and values as indented text, one tab per level.
#ifndef VEXA_FOUNDATION_VXPRETTYPRINTER_H
#define VEXA_FOUNDATION_VXPRETTYPRINTER_H

#include <string>

#include "foundation/VXDataVisitor.h"

NS_VX_BEGIN

class VXPrettyPrinter : public VXDataVisitor {
public:
    explicit VXPrettyPrinter(int indentLevel = 0);

    virtual void clear();
    virtual std::string getResult();

    void setIndentLevel(int indentLevel);

    virtual void visitObject(const VXObject* p);
    virtual void visit(const VXBool* p);
    virtual void visit(const VXInteger* p);
    virtual void visit(const VXFloat* p);
    virtual void visit(const VXDouble* p);
    virtual void visit(const VXString* p);
    virtual void visit(const VXArray* p);
    virtual void visit(const VXDictionary* p);
    virtual void visit(const VXSet* p);

private:
    // Appends the text of `p` rendered by a fresh printer at this printer's level.
    void appendNested(const VXObject* p);

    int _indentLevel;
    std::string _indentStr;
    std::string _result;
};

NS_VX_END

#endif  // VEXA_FOUNDATION_VXPRETTYPRINTER_H

/*
 * Stores the edit box it serves and starts with no delegate; neither pointer is retained.
 */
#include "GUI/VXEditBox/VXEditBoxImpl.h"

namespace vexa {
namespace extension {

VXEditBoxImpl::VXEditBoxImpl(VXEditBox* editBox) : m_pDelegate(nullptr), m_pEditBox(editBox) {}

VXEditBoxImpl::~VXEditBoxImpl() {}

}  // namespace extension
}  // namespace vexa

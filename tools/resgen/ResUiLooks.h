// The placeholder looks of the interface (ResLayoutTable.h's UiLook): intentional shapes in role
// colours with readable captions, drawn for the layouts' own sheets and for the menus' sheet.
#ifndef TAMBER_RESGEN_RESUILOOKS_H
#define TAMBER_RESGEN_RESUILOOKS_H

#include "ResCanvas.h"
#include "ResLayoutTable.h"

namespace resgen {

/** The picture of `u` (its look, colour, caption and size) in `state`: 0 normal, 1 pressed,
 *  2 disabled for buttons; 0 off, 1 on for check boxes. Looks without a picture give a small
 *  transparent one. */
ResCanvas paintLook(const UiWidget& u, int state = 0);

/** The mark a selected check box draws over its box: a tab's or a switch's whole "on" picture,
 *  else a small tick in its top-right corner. */
ResCanvas paintTick(const UiWidget& u);

/** A picture of `look` with a colour and caption, w × h. */
ResCanvas paintLook(UiLook look, int w, int h, uint32_t colour, const std::string& caption, int state = 0);

}  // namespace resgen

#endif  // TAMBER_RESGEN_RESUILOOKS_H

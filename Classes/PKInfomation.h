// Ties one row of the versus results list to the result it shows.
#ifndef TAMBER_PKINFOMATION_H
#define TAMBER_PKINFOMATION_H

#include "Public/Structure.h"

namespace Tamber {

class PKInfomation {
public:
    /** `name` is the row widget's own name text (not copied): it identifies the row while the
     *  row lives, and is only compared, never read, once the row may be gone. */
    PKInfomation(char const* name, Structure::PKResult result);

    char const* getName();
    Structure::PKResult getStruct();

private:
    char const* mName;
    Structure::PKResult mResult;
};

}  // namespace Tamber

#endif  // TAMBER_PKINFOMATION_H

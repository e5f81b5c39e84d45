#include "core/seams.h"

namespace tarvo {

Seams &seams()
{
    static Seams s;
    return s;
}

} // namespace tarvo

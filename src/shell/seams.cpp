/*
 * seams() returns one process-wide Seams, created on first call.
 */
#include "shell/seams.h"

namespace tarvo {

Seams &seams()
{
    static Seams s;
    return s;
}

} // namespace tarvo

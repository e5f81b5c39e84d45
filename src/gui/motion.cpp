/*
 * Gives out the loaded module's Motion, loading the module on the first call that succeeds and
 * keeping that Motion for every later call.
 */
#include "gui/motion.h"

#include "gui/module_loader.h"

namespace tarvo {

Motion *loadMotion(QString *why)
{
    static Motion *motion = nullptr;
    if (!motion) {
        if (const auto entry = reinterpret_cast<MotionEntry>(moduleEntry(kMotionModule, kMotionEntry, why)))
            motion = entry();
    }
    return motion;
}

} // namespace tarvo

#include "gui/modules/motion.h"

#include "gui/modules/module_loader.h"

#include <QMutex>

namespace tarvo {

Motion *loadMotion(QString *why)
{
    // The live preview's drawer asks from its own thread.
    static QMutex lock;
    QMutexLocker locked(&lock);
    static Motion *motion = nullptr;
    if (!motion) {
        if (const auto entry = reinterpret_cast<MotionEntry>(moduleEntry(kMotionModule, kMotionEntry, why)))
            motion = entry();
    }
    return motion;
}

} // namespace tarvo

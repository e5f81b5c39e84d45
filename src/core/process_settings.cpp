/*
 * Holds the single AppSettings value, created on the first call.
 */
#include "core/process_settings.h"

namespace tarvo {

AppSettings &appSettings()
{
    static AppSettings settings;
    return settings;
}

} // namespace tarvo

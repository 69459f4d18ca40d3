#include "FontWarmUp.h"

#ifdef SHELFSHIFT_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <system_error>

TFontWarmUp::TFontWarmUp() {
#ifdef SHELFSHIFT_HAVE_FONTCONFIG
    // fontconfig keeps one current configuration per process and makes it once, whichever thread
    // asks first; Qt asks again later and gets the same one.
    try {
        FThread = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to spare: Qt loads the configuration when it first needs it.
    }
#endif
}

TFontWarmUp::~TFontWarmUp() {
    if (FThread.joinable())
        FThread.join();
}

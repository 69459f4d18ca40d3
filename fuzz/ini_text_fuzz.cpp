// The branding INI reader over any text, as kolvar.dll's lines give it after descrambling.
#include "core/branding/IniText.h"
#include "core/util/Text.h"
#include "core/util/TextFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string text = DecodeText(std::string(reinterpret_cast<const char*>(data), size));
    const TIniDocument document = TIniDocument::Parse(SplitLines(text));
    for (const char* key : {"Name", "Version", "Skin", "HelpHomePageLink", ""})
        document.ReadString("SYSTEM", key, "default");
    return 0;
}

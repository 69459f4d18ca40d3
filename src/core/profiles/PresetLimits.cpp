/*
 * Trims the device and format lists read from presets files to the limits set in PresetLimits.h
 * before they are offered. BoundDevices and BoundFormats both pass their entries through
 * KeepFitting. KeepFitting drops over-long names and every entry past the entry limit, and the
 * caller then attaches a log line built by Note. BoundFormats splits its text with a cap first, so
 * an oversized list is never split in full.
 */
#include "PresetLimits.h"

namespace {

std::string Note(std::string_view what, std::string_view owner) {
    return "Some " + std::string(what) + " of " + std::string(owner) +
           " are not listed: a list holds at most " + std::to_string(MaxPresetEntries) +
           " names of at most " + std::to_string(MaxPresetNameBytes) + " bytes.";
}

// Keeps the entries whose names fit, up to the limit; true when any was left out.
template <typename T, typename NameOf>
bool KeepFitting(std::vector<T>& entries, NameOf nameOf, bool moreBeyond) {
    std::vector<T> kept;
    bool leftOut = moreBeyond;
    for (T& entry : entries) {
        // Once kept is full, every later entry counts as left out whatever its length. For
        // example, 1001 short names keep the first 1000 and set leftOut.
        if (kept.size() == MaxPresetEntries || nameOf(entry).size() > MaxPresetNameBytes) {
            leftOut = true;
            continue;
        }
        kept.push_back(std::move(entry));
    }
    // The moved-from originals are replaced here, so the caller never sees them.
    entries = std::move(kept);
    return leftOut;
}

} // namespace

TBoundedList<TDevicePreset> BoundDevices(std::vector<TDevicePreset> devices,
                                         std::string_view brand) {
    TBoundedList<TDevicePreset> list;
    const bool leftOut = KeepFitting(
        devices, [](const TDevicePreset& d) -> const std::string& { return d.Name; }, false);
    list.Entries = std::move(devices);
    if (leftOut)
        list.Note = Note("devices", "brand \"" + std::string(brand) + "\"");
    return list;
}

TBoundedList<std::string> BoundFormats(std::string_view formatList, std::string_view device) {
    // Long names left out still count, so read as many as could be kept and one more.
    constexpr std::size_t enough = 4 * MaxPresetEntries;
    std::vector<std::string> names = SplitFormatList(formatList, enough + 1);
    // With the limit at 1000, up to 4000 names are read for filtering. A 4001st name only proves
    // that more exist, so it is dropped and just makes the note appear.
    const bool moreBeyond = names.size() > enough;
    if (moreBeyond)
        names.pop_back();
    TBoundedList<std::string> list;
    const bool leftOut = KeepFitting(
        names, [](const std::string& n) -> const std::string& { return n; }, moreBeyond);
    list.Entries = std::move(names);
    if (leftOut)
        list.Note = Note("formats", "device \"" + std::string(device) + "\"");
    return list;
}

#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The reader-device brands, in the order of the brand list. The first one differs by its
// position: it reads the all-formats file instead of a file named after it.
inline constexpr std::array<std::string_view, 25> PresetBrands = {
    "All",          "Amazon",    "Apple",     "Asus",       "Barnes and Noble",
    "BenQ",         "Boeye",     "Bookeen",   "Bq",         "Crosselec",
    "Ditto Book",   "eGriver",   "EnTourage", "Foxit",      "Ganaxa",
    "Hanlin-Jinke", "Hanvon",    "Iriver",    "Kobo",       "Neolux NuutBook",
    "Oaxis",        "Onyx Boox", "PAGEone",   "PocketBook", "Sony"};

// The formats offered before any presets are loaded; the first one starts selected.
inline constexpr std::array<std::string_view, 17> InitialFormats = {
    "EPUB", "MOBI", "AZW3", "FB2", "HTMLZ", "LIT", "LRF",  "PDB", "PDF",
    "PMLZ", "RB",   "RTF",  "SNB", "TCR",   "TXT", "TXTZ", "ZIP"};

// The one device of the first brand, and the file it is read from.
inline constexpr std::string_view AllFormatsDevice = "All Formats";
inline constexpr std::string_view AllFormatsFile = "All.txt";

// A device of a presets file: its name and its format list text (names separated by ",").
struct TDevicePreset {
    std::string Name;
    std::string Formats;

    bool operator==(const TDevicePreset&) const = default;
};

// The format names of a format list text: "," separates the names and '"' quotes one.
// - the text is cut at every ","; nothing is trimmed; a trailing "," yields a last, empty name;
//   an empty text yields no names; a NUL character ends the text;
// - a piece that begins with '"' is quoted: it runs to the next single '"', and two quotes in a
//   row inside it stand for one. Whatever follows the closing quote up to the next "," becomes
//   a name of its own ("\"AB\"CD,EF" gives AB, CD and EF). A quote that is never closed takes
//   the rest of the text, commas included, as one name, which is empty instead when it is
//   exactly two UTF-16 code units long (two characters below U+10000, or one above);
// - a quote inside a piece that does not begin with one is an ordinary character.
// Stops after maxNames names, so that a hostile list costs no more than the names wanted.
std::vector<std::string> SplitFormatList(std::string_view text, std::size_t maxNames = SIZE_MAX);

// One line of a brand file: trimmed of codes 0 to 32 at both ends; without ";" it describes no
// device. The name is the text before the first ";", as it stands; the format list text is the
// rest after it, with a-z upper-cased.
std::optional<TDevicePreset> ParseDeviceLine(std::string_view line);

// The devices of a brand file's text, in the order of its lines.
std::vector<TDevicePreset> ParseBrandFile(std::string_view text);

// The all-formats file's text: one device, "All Formats", whose format list text is the first
// line exactly as stored. A text without any line gives no device.
std::vector<TDevicePreset> ParseAllFormatsFile(std::string_view text);

// The devices of the brand at brandIndex, read from the presets folder: the all-formats file
// for index 0, "<brandText>.txt" for any other index; nothing for a negative index. A missing
// file (or a folder in its place) gives no devices and no error. A file that exists but cannot
// be opened throws std::runtime_error("Cannot open file \"<path>\". <system error text>").
std::vector<TDevicePreset> ReadPresets(const std::string& presetsFolder, int brandIndex,
                                       const std::string& brandText);

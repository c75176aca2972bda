// Finding and loading .CHR files: beside the name as given, then in initgraph's path, the folders
// of PSCREEN_BGI_PATH, the program's folder and the current folder, each in the name's own, lower
// and upper case.
#include "bgi/font_files.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bgi/state.h"
#include "pscreen/graphics.h"

#if defined(__linux__)
#include <unistd.h>
#endif

using namespace pscreen::bgi;

namespace {

// Keeps one slot per font number and fills it from a file or from memory. installuserfont only
// reserves a number for a name; the file is read when stroke_font first asks for that number,
// through load, find_file and read_file, and the outcome, font or error, stays in the slot.
// registerbgifont parses data already in memory and marks the slot registered, which shields it
// from forget_fonts. The slots are shared static data, and slot 0, the bitmap font's number, holds
// nothing.
struct Slot {
    std::string file;
    std::shared_ptr<const StrokeFont> font;
    bool registered = false;  // from registerbgifont: stays for the program's life
    bool tried = false;
    int error = grOk;
};

// The static initialiser runs the naming once, on the first call, so names added later by
// installuserfont are not overwritten. Names start at slot 1: files[0], TRIP.CHR, becomes font 1.
Slot* slots() {
    static Slot s[FONT_SLOTS];
    static const bool named = [] {
        const char* files[] = {"TRIP.CHR", "LITT.CHR", "SANS.CHR", "GOTH.CHR", "SCRI.CHR",
                               "SIMP.CHR", "TSCR.CHR", "LCOM.CHR", "EURO.CHR", "BOLD.CHR"};
        for (int i = 0; i < 10; ++i) s[i + 1].file = files[i];
        return true;
    }();
    (void)named;
    return s;
}

// PSCREEN_BGI_PATH separates its folders as PATH does.
#ifdef _WIN32
constexpr char LIST_SEPARATOR = ';';
#else
constexpr char LIST_SEPARATOR = ':';
#endif

// A font file is a few kilobytes; anything far larger is not one.
constexpr long MAX_FONT_BYTES = 1 << 20;

bool read_file(const std::string& path, std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    // One byte above the limit is the most that is read, however large the file; the buffer is
    // then cut to what arrived.
    bytes.resize(MAX_FONT_BYTES + 1);
    const size_t n = std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    bytes.resize(n);
    return true;
}

std::string program_folder() {
#if defined(__linux__)
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    // readlink writes no terminating zero, so the string is built from the returned length.
    std::string p(path, static_cast<size_t>(n));
    // Keeps the slash: /usr/bin/game gives /usr/bin/. Without any slash npos + 1 wraps to 0 and
    // the result is empty, which folders leaves out.
    return p.substr(0, p.find_last_of('/') + 1);
#else
    return "";
#endif
}

std::vector<std::string> folders() {
    std::vector<std::string> out;
    auto add = [&out](std::string dir) {
        // Backslashes go first so that the test for a closing slash sees one kind: C:\BGI becomes
        // C:/BGI/, ready for a file name to be appended.
        std::replace(dir.begin(), dir.end(), '\\', '/');
        if (!dir.empty() && dir.back() != '/') dir += '/';
        out.push_back(dir);
    };
    if (!state().path.empty()) add(state().path);
    if (const char* list = std::getenv("PSCREEN_BGI_PATH")) {
        std::string all = list;
        // Empty entries are skipped. With ':' as separator, a::b gives a/ and b/; the last piece
        // ends at the string's size, so the next start lies beyond it and ends the loop.
        for (size_t start = 0, end; start <= all.size(); start = end + 1) {
            end = all.find(LIST_SEPARATOR, start);
            if (end == std::string::npos) end = all.size();
            if (end > start) add(all.substr(start, end - start));
        }
    }
    if (const std::string here = program_folder(); !here.empty()) add(here);
    // An empty folder means the current one. The bare name was tried there before, but its lower
    // and upper case forms were not.
    out.push_back("");
    return out;
}

// The file's bytes from the first place that has it; false when none does.
bool find_file(const std::string& name, std::vector<uint8_t>& bytes) {
    std::string lower = name, upper = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (read_file(name, bytes)) return true;
    // A name that carries a folder is tried just as given, with no search and no change of case.
    if (name.find_first_of("/\\") != std::string::npos) return false;
    for (const std::string& dir : folders())
        for (const std::string* n :
             {&name, static_cast<const std::string*>(&lower), static_cast<const std::string*>(&upper)})
            if (read_file(dir + *n, bytes)) return true;
    return false;
}

void load(Slot& slot) {
    // Set before the search, so a missing or bad file is not looked for again at each use;
    // stroke_font then repeats the stored error.
    slot.tried = true;
    std::vector<uint8_t> bytes;
    if (!find_file(slot.file, bytes)) {
        slot.error = grFontNotFound;
        return;
    }
    std::optional<StrokeFont> font = parse_stroke_font(bytes.data(), bytes.size());
    slot.error = font ? grOk : grInvalidFont;
    if (font) slot.font = std::make_shared<const StrokeFont>(std::move(*font));
}

}  // namespace

namespace pscreen::bgi {

bool font_known(int font) {
    if (font == DEFAULT_FONT) return true;
    // The range test must come first, as it guards the index. A registered font may sit in a slot
    // without a file name, hence the second condition.
    return font > 0 && font < FONT_SLOTS && (!slots()[font].file.empty() || slots()[font].registered);
}

const StrokeFont* stroke_font(int font, int& error) {
    error = grOk;
    // An unknown number also gives null with grOk, so callers that must tell it from the bitmap
    // font ask font_known first.
    if (font <= DEFAULT_FONT || !font_known(font)) return nullptr;
    Slot& slot = slots()[font];
    if (!slot.font && !slot.tried && !slot.registered) load(slot);
    error = slot.font ? grOk : slot.error;
    // The slot keeps ownership: the pointer ends when forget_fonts drops the font or
    // registerbgifont replaces it.
    return slot.font.get();
}

void forget_fonts() {
    for (int i = 1; i < FONT_SLOTS; ++i) {
        Slot& slot = slots()[i];
        if (slot.registered) continue;
        slot.font.reset();
        // Lets the next use search again, since a new initgraph may bring another path.
        slot.tried = false;
    }
}

}  // namespace pscreen::bgi

int installuserfont(const char* name) {
    if (!name || !*name) {
        fail(grError);
        return grError;
    }
    Slot* s = slots();
    // A name already present, built-in ones included, returns its old number instead of using up a
    // slot. The comparison is exact, case included.
    for (int i = 1; i < FONT_SLOTS; ++i)
        if (s[i].file == name) return i;
    for (int i = BOLD_FONT + 1; i < FONT_SLOTS; ++i) {
        if (!s[i].file.empty() || s[i].registered) continue;
        // The file is not opened here, so a missing one shows up only when the font is first used.
        s[i].file = name;
        return i;
    }
    fail(grError);
    return grError;
}

int registerbgifont(const void* font) {
    const auto* data = static_cast<const uint8_t*>(font);
    const size_t size = stroke_font_size(data);
    std::optional<StrokeFont> parsed = size ? parse_stroke_font(data, size) : std::nullopt;
    if (!parsed) {
        fail(grInvalidFont);
        return grInvalidFont;
    }
    Slot* s = slots();
    int number = -1;
    // A font whose four-letter name begins a slot's file name takes that slot: TRIP goes to
    // TRIP.CHR, number 1. Any other takes the first free slot above BOLD_FONT.
    for (int i = 1; i < FONT_SLOTS && number < 0; ++i)
        if (s[i].file.compare(0, 4, parsed->name) == 0 || (s[i].file.empty() && !s[i].registered && i > BOLD_FONT))
            number = i;
    if (number < 0) {
        fail(grError);
        return grError;
    }
    s[number].font = std::make_shared<const StrokeFont>(std::move(*parsed));
    s[number].registered = true;
    return number;
}

int registerfarbgifont(const void* font) { return registerbgifont(font); }

#include "NaturalOrder.h"

#include <algorithm>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// ASCII letters only: the bytes of other letters are compared as they are.
char Folded(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The digit run that starts at pos, without its leading zeros; pos moves past the run.
std::string_view DigitRun(std::string_view text, std::size_t& pos) {
    const std::size_t start = pos;
    while (pos < text.size() && IsDigit(text[pos]))
        ++pos;
    std::string_view run = text.substr(start, pos - start);
    const std::size_t firstNonZero = run.find_first_not_of('0');
    return firstNonZero == std::string_view::npos ? std::string_view{} : run.substr(firstNonZero);
}

// Negative, zero or positive as a sorts before, with or after b, ties left open.
int CompareNumbers(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

int CompareNaturally(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            const int numbers = CompareNumbers(DigitRun(a, i), DigitRun(b, j));
            if (numbers != 0)
                return numbers;
            continue;
        }
        const auto ca = static_cast<unsigned char>(Folded(a[i]));
        const auto cb = static_cast<unsigned char>(Folded(b[j]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    const bool aLeft = i < a.size();
    const bool bLeft = j < b.size();
    return aLeft == bLeft ? 0 : (aLeft ? 1 : -1);
}

} // namespace

bool NaturalLess(std::string_view a, std::string_view b) {
    const int order = CompareNaturally(a, b);
    return order != 0 ? order < 0 : a < b;
}

void SortNaturally(std::vector<std::string>& names) {
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return NaturalLess(a, b); });
}

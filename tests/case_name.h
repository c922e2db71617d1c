// Readable names for the cases of a parameterised test, so that a failing
// case names itself in ctest and --gtest_filter alike ("Items/IntegerFromItem.
// Converts/amp_H1_dot_8" rather than ".../37" or a dump of its bytes).
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

// A text as a test name: runs of letters and digits as they are, a space as
// "_", every other byte as a word of its own.
inline std::string case_name_of_text(std::string_view text) {
    std::string name;
    auto word = [&name](std::string_view w) {
        if (!name.empty() && name.back() != '_') name += '_';
        name += w;
        name += '_';
    };
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (std::isalnum(byte)) {
            name += ch;
            continue;
        }
        switch (ch) {
            case ' ':
                if (!name.empty() && name.back() != '_') name += '_';
                break;
            case '\r': word("CR"); break;
            case '\n': word("LF"); break;
            case '\t': word("TAB"); break;
            case '-': word("minus"); break;
            case '+': word("plus"); break;
            case '.': word("dot"); break;
            case ',': word("comma"); break;
            case '"': word("quote"); break;
            case '&': word("amp"); break;
            case '_': word("underscore"); break;
            default: {
                static constexpr char hex[] = "0123456789ABCDEF";
                word(std::string{'x', hex[byte >> 4], hex[byte & 15]});
            }
        }
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name.empty() ? "empty" : name;
}

// A number as a test name: "minus_5" for -5.
inline std::string case_name_of_number(long long n) {
    return n < 0 ? "minus_" + std::to_string(-n) : std::to_string(n);
}

// The name generator for cases that carry their own: the field `name`.
struct CaseNamed {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        return info.param.name;
    }
};

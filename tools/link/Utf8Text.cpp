/*
 * Makes byte strings fit to write as JSON text by replacing each byte outside a well-formed UTF-8
 * character with \xHH. CharacterAt measures one character and Escape walks a string with it.
 * EscapeAll applies Escape to every string and key of a JSON tree, and EscapeNonUtf8 then labels
 * the object. Utf8Prefix shortens UTF-8 text without splitting a character.
 */
#include "Utf8Text.h"

#include <cstdio>
#include <utility>

namespace QuorvelZenthLink {

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 character at `at` (Unicode's table of
// well-formed byte sequences: no overlong forms, no surrogates, nothing
// above U+10FFFF); 0 when there is none.
std::size_t CharacterAt(const std::string& text, std::size_t at) {
    const auto byte = [&](std::size_t i) {
        // A byte past the end reads as 0, which no second or later byte accepts, so a cut-off
        // sequence measures 0.
        return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0;
    };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    // Only the second byte has narrowed bounds, and only for some leads. 0xE0 and 0xF0 raise the
    // low bound against overlong forms; 0xED and 0xF4 lower the high bound against surrogates and
    // values above U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;  // the bounds of the second byte
    std::size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        // Leads from 0x80 to 0xC1 and from 0xF5 to 0xFF begin no character.
        return 0;
    }
    if (at + length > text.size() || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (!IsContinuation(byte(i))) return 0;
    }
    return length;
}

// Escapes `text` in place; true when it changed.
bool Escape(std::string& text) {
    std::string escaped;
    bool changed = false;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = CharacterAt(text, at);
        if (length > 0) {
            escaped.append(text, at, length);
            at += length;
            continue;
        }
        // This holds four characters plus the terminating NUL; for example, byte 0xFF becomes
        // \xFF.
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(text[at]));
        escaped += hex;
        changed = true;
        // Only the one bad byte is escaped, so a well-formed character right after it is still
        // kept whole.
        ++at;
    }
    // Text that needs no change keeps its original string.
    if (changed) text = std::move(escaped);
    return changed;
}

bool EscapeAll(nlohmann::json& value) {
    bool changed = false;
    if (value.is_string()) {
        changed = Escape(value.get_ref<std::string&>());
    } else if (value.is_structured()) {
        bool keys = false;
        for (auto item = value.begin(); item != value.end(); ++item) {
            // Nested values are escaped first; here the keys are only compared with their escaped
            // form.
            changed |= EscapeAll(item.value());
            if (value.is_object()) keys |= Utf8Text(item.key()) != item.key();
        }
        if (keys) {
            // Keys are constant in place: the object is built again.
            nlohmann::json escaped = nlohmann::json::object();
            for (auto& [key, item] : value.items()) escaped[Utf8Text(key)] = std::move(item);
            value = std::move(escaped);
            changed = true;
        }
    }
    return changed;
}

}  // namespace

std::string Utf8Text(const std::string& text) {
    std::string escaped = text;
    Escape(escaped);
    return escaped;
}

void EscapeNonUtf8(nlohmann::json& value) {
    if (EscapeAll(value) && value.is_object()) {
        // The note is added only to an object, and only after escaping, so its own text is never
        // scanned.
        value[kEscapedNote] =
            "bytes that are not UTF-8 (in a file name, a model's message or an .ami text) are "
            "written as \\xHH, their value in hexadecimal";
    }
}

std::string Utf8Prefix(const std::string& text, std::size_t bytes) {
    if (text.size() <= bytes) return text;
    // The cut steps back over continuation bytes to the start of the character there. For "aé" (61
    // C3 A9) cut at 2, it meets A9, steps back to 1 and gives "a".
    std::size_t end = bytes;
    while (end > 0 && IsContinuation(static_cast<unsigned char>(text[end]))) --end;
    return text.substr(0, end);
}

}  // namespace QuorvelZenthLink

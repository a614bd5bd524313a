// Text the tools write into JSON must be UTF-8, but file names and what a
// model says (its AMI_Init message, an .ami String) are bytes: each byte
// that is not part of a well-formed UTF-8 character is written as the four
// characters \xHH (its value in hexadecimal), and the file says so.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

namespace QuorvelZenthLink {

// The key of the note a JSON file carries when any of its text was escaped.
constexpr const char* kEscapedNote = "escaped_bytes";

// `text` with every byte outside a well-formed UTF-8 character as \xHH.
std::string Utf8Text(const std::string& text);

// Every string and key of `value` as Utf8Text makes it; when any changed,
// the object `value` gains the note kEscapedNote saying so.
void EscapeNonUtf8(nlohmann::json& value);

// The longest start of the UTF-8 text `text` of at most `bytes` bytes that
// does not cut a character in two.
std::string Utf8Prefix(const std::string& text, std::size_t bytes);

}  // namespace QuorvelZenthLink

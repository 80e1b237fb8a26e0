#pragma once
// The JSON text of strings as the state file stores them, written straight
// into the text of a whole state (a state of many thousand items is saved
// after every upload, so no document tree is built for it). The bytes are
// those nlohmann's compact writer gives: UTF-8 unescaped, '"', '\\' and the
// control characters escaped.
//
// A name on Linux (and on a server that keeps bytes) need not be UTF-8,
// which JSON requires. Such a text member is written twice: under its name
// with each bad byte as U+FFFD, so that it still reads as a text, and under
// its name followed by "-bytes" as the bytes in lower-case hex, which a reader
// takes instead. Valid UTF-8 is written once, byte for byte as before.
#include <string>

// is_valid_utf8 and the UTF-8 rule these writers follow.
#include "base/core/StringUtils.h"

class JsonParser;

// Appends text as a JSON string (quotes included) to out; false, with out
// unchanged, when text is not valid UTF-8.
bool append_json_string(std::string& out, const std::string& text);
// The same, with each byte that is not part of valid UTF-8 written as U+FFFD;
// never fails.
void append_json_string_replacing(std::string& out, const std::string& text);

// The member name of the bytes form of the text member name.
std::string json_bytes_member(const std::string& name);

// Appends "name":text to out, and ,"name-bytes":"<hex>" after it when text
// is not valid UTF-8; name is plain ASCII. Never fails.
void append_json_text_member(std::string& out, const char* name, const std::string& text);

// Reads the text member name of the parser's current object into out (the
// parser's required or optional string read, default "", which records its
// own problems), then, unless without_bytes_form (a format that has none),
// its bytes form when there is one. False only for a bytes form that is no
// even count of hex digits (out is then "").
bool read_json_text_member(JsonParser& parser, std::string& out, const char* name, bool required,
                           bool without_bytes_form = false);

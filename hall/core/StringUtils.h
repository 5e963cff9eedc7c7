#pragma once
// The process-wide string table: every user-visible text by key. Hall keys (HLS_) come from
// "hall_strings.xml", loaded on first use; the hosted game adds its own file with loadString. A key
// keeps the first value loaded for it. Main thread only.
//
// File format: a root element whose "string" children carry the key in the attribute "name" and the
// value as their text (entities processed, whitespace kept); other children are skipped.

#include <map>
#include <string>

class StringUtils {
public:
    // The singleton, created with "hall_strings.xml" loaded on first use.
    static StringUtils* sharedStringUtils();
    // Deletes the table; the next look-up recreates it from "hall_strings.xml" alone.
    static void purgeStringUtils();

    // The text under key, or an empty text (never null). Valid until purgeStringUtils.
    static const char* getStringById(const char* key);
    // The text under key, or fallback.
    static const char* valueForKey(const char* key, const char* fallback);
    // The text of the key that a hall or room server result code stands for; null for a code without a
    // key, an empty text when the key is missing from the loaded files.
    static const char* getReturnString(unsigned code);
    // The key of a result code, or null.
    static const char* returnKey(unsigned code);

    // Resolves file through the engine's search paths and adds its strings; false when it cannot be
    // read or parsed (nothing is added then).
    static bool loadString(const char* file);
    // Replaces (or adds) the text of one key; a text returned earlier for that key is no longer valid.
    // The desktop host points the help pages' address texts at its local stand-in this way.
    static void setString(const char* key, const char* text);

private:
    StringUtils() = default;
    bool load(const char* file);

    std::map<std::string, std::string> table_;
};

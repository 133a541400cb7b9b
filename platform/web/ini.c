/* The web build's INI reader: inih's ini_parse_stream with inih's default options (the desktop links
 * Debian's libinih). Debian's source archive of inih could not be fetched for the WebAssembly build,
 * so the little of it the game uses is here, behind inih's own header and behaviour:
 * ';' and '#' start a comment line, " ;" starts an inline comment (not in a continued value), '=' or ':' splits a pair, an
 * indented line continues the value before it, lines longer than the reader's room are cut, a
 * line that is none of these is an error (its number is returned) and reading goes on. */
#include <ini.h>

#include <ctype.h>
#include <string.h>

static char* rstrip(char* s) {
    char* p = s + strlen(s);
    while (p > s && isspace((unsigned char)(*--p))) *p = '\0';
    return s;
}

static char* lskip(const char* s) {
    while (*s && isspace((unsigned char)(*s))) s++;
    return (char*)s;
}

/* The first of chars in s, or (with inline) a ';' after a blank; else the end of s. */
static char* find_chars_or_comment(const char* s, const char* chars) {
    int was_space = 0;
    while (*s && (!chars || !strchr(chars, *s)) && !(was_space && strchr(INI_INLINE_COMMENT_PREFIXES, *s))) {
        was_space = isspace((unsigned char)(*s));
        s++;
    }
    return (char*)s;
}

static void copy_name(char* dest, const char* src, size_t size) {
    size_t n = strlen(src);
    if (n >= size) n = size - 1;
    memcpy(dest, src, n);
    dest[n] = '\0';
}

int ini_parse_stream(ini_reader reader, void* stream, ini_handler handler, void* user) {
    char line[INI_MAX_LINE];
    char section[50] = "";
    char prev_name[50] = "";
    int lineno = 0;
    int error = 0;

    while (reader(line, INI_MAX_LINE, stream) != NULL) {
        lineno++;
        char* start = line;
        if (lineno == 1 && (unsigned char)start[0] == 0xEF && (unsigned char)start[1] == 0xBB &&
            (unsigned char)start[2] == 0xBF)
            start += 3;
        const int indented = start[0] != '\0' && isspace((unsigned char)start[0]) && start[0] != '\n';
        start = lskip(rstrip(start));

        if (strchr(INI_START_COMMENT_PREFIXES, *start)) {
            /* a comment line (or an empty one: strchr finds the terminator) */
        } else if (*prev_name && *start && indented) {
            /* a continued value is taken whole, as inih does */
            if (!handler(user, section, prev_name, start) && !error) error = lineno;
        } else if (*start == '[') {
            char* end = find_chars_or_comment(start + 1, "]");
            if (*end == ']') {
                *end = '\0';
                copy_name(section, start + 1, sizeof(section));
                *prev_name = '\0';
            } else if (!error) {
                error = lineno;
            }
        } else if (*start) {
            char* end = find_chars_or_comment(start, "=:");
            if (*end == '=' || *end == ':') {
                *end = '\0';
                char* name = rstrip(start);
                char* value = end + 1;
                end = find_chars_or_comment(value, NULL);
                if (*end) *end = '\0';
                value = lskip(value);
                rstrip(value);
                copy_name(prev_name, name, sizeof(prev_name));
                if (!handler(user, section, name, value) && !error) error = lineno;
            } else if (!error) {
                error = lineno;
            }
        }
    }
    return error;
}

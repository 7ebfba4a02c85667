#pragma once

#include "wadlib/Bool.h"

#include <cstdint>
#include <iosfwd>

namespace wadlib {

// The library's dynamic NUL-terminated string. Every empty String shares one static empty
// text and owns no storage. Growth is exact: a String that needs more room allocates
// exactly length + 1 bytes. Comparisons and searches follow isCaseSensitive() of the left
// operand: exact for String, ASCII case-insensitive for CaselessString.
class String {
public:
    String() : String(nullptr) {}
    explicit String(int n);
    String(const char* t);
    String(char c, int n);
    // The fixed-width field reader: the characters of t up to its first NUL, at most n.
    String(const char* t, int n);
    String(const String& s, int n);
    String(const String& s);
    String(String&& s) noexcept;
    String& operator=(const String& s);
    String& operator=(String&& s) noexcept;
    // The same as assigning String(t, n), but reuses storage of exactly n + 1 bytes: records
    // read in a loop then fill their names without allocating.
    String& assignField(const char* t, int n);
    virtual ~String();

    virtual Bool isCaseSensitive() const;

    void clear();

    const char* text() const { return storage; }
    int length() const { return len; }
    int maxLength() const { return cap == 0 ? 0 : cap - 1; }

    char& operator[](int i);
    char& first();
    char& last();

    String& insert(const String& s, int pos);
    String& insert(const char* t, int pos);
    String& insert(char c, int pos);
    String& append(const String& s) { return insert(s, len); }
    String& append(const char* t) { return insert(t, len); }
    String& append(char c) { return insert(c, len); }
    String& operator+=(const String& s) { return append(s); }
    String& operator+=(const char* t) { return append(t); }
    String& operator+=(char c) { return append(c); }
    String& appendDecimal(long v);

    String& remove(int pos, int n);
    String& removeFirst(int n) { return remove(0, n); }
    String& removeLast(int n);
    int truncate(int n);
    String& reserve(int n);
    String& compact();
    int padLeft(int w, char c);
    int padRight(int w, char c);
    String& centreLeft(int w);
    String& centreRight(int w);
    String& fill(char c);
    String& trimLeft();
    String& trimRight();
    String& trim();
    void collapseLeadingBlanks();
    String& upper();
    String& lower();

    String mid(int pos, int n) const;
    String right(int n) const;
    String cut(int pos, int n);
    String cutRight(int n);

    int find(const String& s) const;
    int find(const char* t) const;
    int find(char c) const;

    int compare(const String& s) const;
    int compare(const char* t) const;
    int compare(char c) const;

    friend Bool operator==(const String& a, const String& b);
    friend Bool operator==(const String& a, const char* t);
    friend Bool operator==(const String& a, char c);

private:
    void release();
    void becomeEmpty();
    void own(int bytes);
    Bool sameText(const char* t, int n) const;

    char* storage;
    std::int16_t len = 0;
    std::int16_t cap = 0;
};

Bool isBlank(char c);

String operator+(const String& a, const String& b);
String operator+(const String& a, const char* t);
String operator+(const char* t, const String& b);
String operator+(const String& a, char c);
String operator+(char c, const String& b);

std::ostream& operator<<(std::ostream& os, String s);

// A String whose comparisons and searches ignore the case of ASCII letters.
class CaselessString : public String {
public:
    CaselessString() = default;
    CaselessString(const String& s) : String(s) {}
    CaselessString(const char* t) : String(t) {}
    CaselessString(const CaselessString&) = default;
    CaselessString& operator=(const CaselessString&) = default;
    CaselessString operator=(const String& s);
    ~CaselessString() override;

    Bool isCaseSensitive() const override;
};

} // namespace wadlib

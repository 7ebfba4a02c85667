/*
 * Keeps a text on the heap with its length and block size, and edits it in place while the block
 * has room. Constructors that build a text get their block from own; insert and reserve move the
 * text to a larger one and drop the old block through release. Appending ends in insert, padding
 * goes through reserve, and trimming and cutting go through remove. Searches and comparisons ask
 * the virtual isCaseSensitive, so CaselessString changes them all by overriding one method. An
 * allocation that fails aborts the process.
 */
#include "wadlib/String.h"

#include "wadlib/AsciiFold.h"
#include "wadlib/NumberText.h"

#include <cstdlib>
#include <cstring>
#include <ostream>

namespace wadlib {

namespace {

// Shared by every empty String; never freed and never written.
char emptyText[1] = {'\0'};

// The largest value of std::int16_t, the type of len.
constexpr int maxChars = 32767;

// Spare characters for operator[], first and last, one slot each, handed out when no real
// character exists. All Strings share them, and each miss resets its slot to NUL, so nothing
// written there lasts.
char standBy[3];

// The test is made on the std::size_t, before narrowing, so a length too large for an int is cut,
// not wrapped.
int clampLength(std::size_t n) {
    return n > maxChars ? maxChars : static_cast<int>(n);
}

// Bytes compare as unsigned, so characters above 127 sort after ASCII. Folding is to upper case,
// which matters for order: without case "a" counts as 65 and sorts before "_" (95), while exactly
// it is 97 and sorts after.
int compareTexts(const char* a, const char* b, Bool exact) {
    for (;; ++a, ++b) {
        unsigned char x = static_cast<unsigned char>(exact ? *a : upperAscii(*a));
        unsigned char y = static_cast<unsigned char>(exact ? *b : upperAscii(*b));
        if (x != y) {
            return x < y ? -1 : 1;
        }
        if (x == 0) {
            return 0;
        }
    }
}

} // namespace

Bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The shared empty text is static and must not reach free. len and cap stay as they were, so a
// caller that does not replace them at once needs becomeEmpty instead.
void String::release() {
    if (storage != emptyText) {
        std::free(storage);
    }
    storage = emptyText;
}

void String::becomeEmpty() {
    release();
    len = 0;
    cap = 0;
}

// Replaces the storage by a fresh block of bytes, holding an empty text.
void String::own(int bytes) {
    release();
    storage = static_cast<char*>(std::malloc(static_cast<std::size_t>(bytes)));
    if (storage == nullptr) {
        std::abort();
    }
    // Terminated at once, so a constructor may return right after own, as the field reader does
    // for a null t, and still hold a valid empty text.
    storage[0] = '\0';
    len = 0;
    cap = static_cast<std::int16_t>(bytes);
}

// n is room to reserve, not a length: the text starts empty.
String::String(int n) : storage(emptyText) {
    if (n > 0) {
        own(clampLength(static_cast<std::size_t>(n)) + 1);
    }
}

String::String(const char* t) : storage(emptyText) {
    if (t == nullptr || *t == '\0') {
        return;
    }
    int n = clampLength(std::strlen(t));
    own(n + 1);
    std::memcpy(storage, t, static_cast<std::size_t>(n));
    storage[n] = '\0';
    len = static_cast<std::int16_t>(n);
}

String::String(char c, int n) : storage(emptyText) {
    if (n <= 0) {
        return;
    }
    n = clampLength(static_cast<std::size_t>(n));
    own(n + 1);
    std::memset(storage, c, static_cast<std::size_t>(n));
    storage[n] = '\0';
    len = static_cast<std::int16_t>(n);
}

String::String(const char* t, int n) : storage(emptyText) {
    if (n <= 0) {
        return;
    }
    n = clampLength(static_cast<std::size_t>(n));
    // The block is sized for the full width even when a NUL ends the text early: "E1M1" in a field
    // of 8 gives length 4 and cap 9. assignField relies on this to find a block it can reuse.
    own(n + 1);
    if (t == nullptr) {
        return;
    }
    int k = 0;
    while (k < n && t[k] != '\0') {
        storage[k] = t[k];
        ++k;
    }
    storage[k] = '\0';
    len = static_cast<std::int16_t>(k);
}

// An n beyond the text becomes spare room: "MAP" with n = 8 has length 3 and cap 9.
String::String(const String& s, int n) : String(s.storage, n < s.len ? n : s.len) {
    if (n > 0 && n > len) {
        reserve(clampLength(static_cast<std::size_t>(n)));
    }
}

String::String(const String& s) : storage(emptyText) {
    if (s.len == 0) {
        return;
    }
    // Sized by cap, not len, so the copy keeps the source's spare room; an empty source passes on
    // none.
    own(s.cap);
    std::memcpy(storage, s.storage, static_cast<std::size_t>(s.len) + 1);
    len = s.len;
}

String::String(String&& s) noexcept : storage(s.storage), len(s.len), cap(s.cap) {
    // The source goes back to the shared text, or its destructor would free the block that now
    // belongs here.
    s.storage = emptyText;
    s.len = 0;
    s.cap = 0;
}

String& String::operator=(const String& s) {
    // Without this test, becomeEmpty would free the very text about to be copied.
    if (this == &s) {
        return *this;
    }
    becomeEmpty();
    if (s.len != 0) {
        own(s.cap);
        std::memcpy(storage, s.storage, static_cast<std::size_t>(s.len) + 1);
        len = s.len;
    }
    return *this;
}

String& String::operator=(String&& s) noexcept {
    if (this != &s) {
        release();
        storage = s.storage;
        len = s.len;
        cap = s.cap;
        s.storage = emptyText;
        s.len = 0;
        s.cap = 0;
    }
    return *this;
}

String& String::assignField(const char* t, int n) {
    // Only a block of exactly n + 1 bytes is refilled in place; a null t or an n out of range also
    // takes the ordinary assignment.
    if (n <= 0 || n > maxChars || cap != n + 1 || t == nullptr) {
        return *this = String(t, n);
    }
    int k = 0;
    while (k < n && t[k] != '\0') {
        storage[k] = t[k];
        ++k;
    }
    storage[k] = '\0';
    len = static_cast<std::int16_t>(k);
    return *this;
}

String::~String() {
    becomeEmpty();
}

Bool String::isCaseSensitive() const {
    return true;
}

void String::clear() {
    becomeEmpty();
}

char& String::operator[](int i) {
    // Index len is allowed and yields the terminator.
    if (i >= 0 && i <= len) {
        return storage[i];
    }
    standBy[0] = '\0';
    return standBy[0];
}

char& String::first() {
    if (len > 0) {
        return storage[0];
    }
    standBy[1] = '\0';
    return standBy[1];
}

char& String::last() {
    if (len > 0) {
        return storage[len - 1];
    }
    standBy[2] = '\0';
    return standBy[2];
}

String& String::insert(const String& s, int pos) {
    if (s.len == 0) {
        return *this;
    }
    // Copy first: s may be this String itself.
    String piece(s.storage);
    int add = piece.len;
    if (len + add > maxChars) {
        add = maxChars - len;
    }
    if (add == 0) {
        return *this;
    }
    // Positions outside the text are pulled to its nearer end, so a negative one inserts at the
    // front.
    pos = pos < 0 ? 0 : (pos > len ? len : pos);
    int total = len + add;
    if (total > maxLength()) {
        char* grown = static_cast<char*>(std::malloc(static_cast<std::size_t>(total) + 1));
        if (grown == nullptr) {
            std::abort();
        }
        std::memcpy(grown, storage, static_cast<std::size_t>(len) + 1);
        release();
        storage = grown;
        cap = static_cast<std::int16_t>(total + 1);
    }
    // The tail shifts before the piece is written over its old place: "DOOM" with "X" at 1 moves
    // "OOM" to 2 and becomes "DXOOM". The terminator is not moved, so it is set again below.
    std::memmove(storage + pos + add, storage + pos, static_cast<std::size_t>(len - pos));
    std::memcpy(storage + pos, piece.storage, static_cast<std::size_t>(add));
    len = static_cast<std::int16_t>(total);
    storage[len] = '\0';
    return *this;
}

String& String::insert(const char* t, int pos) {
    if (t == nullptr || *t == '\0') {
        return *this;
    }
    // The temporary copies t before this text changes, so t may point into this String.
    return insert(String(t), pos);
}

String& String::insert(char c, int pos) {
    if (c == '\0') {
        return *this;
    }
    return insert(String(c, 1), pos);
}

String& String::appendDecimal(long v) {
    // A 64-bit long needs at most 20 characters with its sign, plus the terminator.
    char tmp[24];
    char* end = tmp + sizeof tmp - 1;
    *end = '\0';
    return append(putDecimalBefore(end, v));
}

String& String::remove(int pos, int n) {
    if (n <= 0 || pos < 0 || pos >= len) {
        return *this;
    }
    if (n > len - pos) {
        n = len - pos;
    }
    // The extra byte carries the terminator along with the tail.
    std::memmove(storage + pos, storage + pos + n, static_cast<std::size_t>(len - pos - n) + 1);
    len = static_cast<std::int16_t>(len - n);
    return *this;
}

String& String::removeLast(int n) {
    // Asking for more than the length frees the block; asking for exactly the length goes through
    // remove and keeps it.
    if (n > len) {
        clear();
        return *this;
    }
    return remove(len - n, n);
}

// Returns how many characters were dropped and keeps the block.
int String::truncate(int n) {
    if (n < 0) {
        n = 0;
    }
    if (len <= n) {
        return 0;
    }
    int dropped = len - n;
    len = static_cast<std::int16_t>(n);
    storage[n] = '\0';
    return dropped;
}

String& String::reserve(int n) {
    n = n > maxChars ? maxChars : n;
    if (cap < n + 1) {
        char* grown = static_cast<char*>(std::malloc(static_cast<std::size_t>(n) + 1));
        if (grown == nullptr) {
            std::abort();
        }
        // The old text must be copied out before release frees it.
        std::memcpy(grown, storage, static_cast<std::size_t>(len) + 1);
        release();
        storage = grown;
        cap = static_cast<std::int16_t>(n + 1);
    }
    return *this;
}

String& String::compact() {
    if (cap > len + 1) {
        // Built from the characters, since copying the String itself would carry its spare room
        // along.
        String exact(storage);
        *this = std::move(exact);
    }
    return *this;
}

// w is the total width wanted, and the result is the number of characters added: "42" padded to 5
// returns 3.
int String::padLeft(int w, char c) {
    if (w <= 0 || len >= w) {
        return 0;
    }
    w = w > maxChars ? maxChars : w;
    int k = w - len;
    reserve(w);
    std::memmove(storage + k, storage, static_cast<std::size_t>(len) + 1);
    std::memset(storage, c, static_cast<std::size_t>(k));
    len = static_cast<std::int16_t>(w);
    return k;
}

int String::padRight(int w, char c) {
    if (w <= 0 || len >= w) {
        return 0;
    }
    w = w > maxChars ? maxChars : w;
    int k = w - len;
    reserve(w);
    std::memset(storage + len, c, static_cast<std::size_t>(k));
    len = static_cast<std::int16_t>(w);
    storage[len] = '\0';
    return k;
}

// An odd blank goes to the right: length 3 in width 8 gets 2 blanks before and 3 after.
String& String::centreLeft(int w) {
    if (len < w) {
        int k = w - len;
        padLeft(len + k / 2, ' ');
        padRight(w, ' ');
    }
    return *this;
}

// The mirror case: length 3 in width 8 gets 3 blanks before and 2 after.
String& String::centreRight(int w) {
    if (len < w) {
        int k = w - len;
        padRight(len + k / 2, ' ');
        padLeft(w, ' ');
    }
    return *this;
}

String& String::fill(char c) {
    if (len > 0) {
        std::memset(storage, c, static_cast<std::size_t>(len));
    }
    return *this;
}

String& String::trimLeft() {
    while (len > 0 && isBlank(storage[0])) {
        removeFirst(1);
    }
    return *this;
}

String& String::trimRight() {
    while (len > 0 && isBlank(storage[len - 1])) {
        removeLast(1);
    }
    return *this;
}

String& String::trim() {
    return trimLeft().trimRight();
}

// A run of two or more leading blanks ends as one space, even if it held tabs; a single leading
// tab is left alone.
void String::collapseLeadingBlanks() {
    while (len > 1 && isBlank(storage[0]) && isBlank(storage[1])) {
        removeFirst(1);
        storage[0] = ' ';
    }
}

String& String::upper() {
    for (int i = 0; i < len; ++i) {
        storage[i] = upperAscii(storage[i]);
    }
    return *this;
}

String& String::lower() {
    for (int i = 0; i < len; ++i) {
        storage[i] = lowerAscii(storage[i]);
    }
    return *this;
}

// A start outside the text gives an empty String, and a count that runs past the end is shortened.
String String::mid(int pos, int n) const {
    if (n <= 0 || pos < 0 || pos >= len) {
        return String();
    }
    if (n > len - pos) {
        n = len - pos;
    }
    return String(storage + pos, n);
}

String String::right(int n) const {
    if (n > len) {
        n = len;
    }
    return mid(len - n, n);
}

String String::cut(int pos, int n) {
    String piece = mid(pos, n);
    // Removes what mid really took, which may be fewer than n characters.
    if (piece.len > 0) {
        remove(pos, piece.len);
    }
    return piece;
}

String String::cutRight(int n) {
    String piece = right(n);
    if (piece.len > 0) {
        removeLast(piece.len);
    }
    return piece;
}

// Returns the length, not -1, when nothing is found or either text is empty. A real match starts
// below the length, so the two cannot be confused.
int String::find(const String& s) const {
    if (len == 0 || s.len == 0) {
        return len;
    }
    const char* hit = nullptr;
    if (isCaseSensitive()) {
        hit = std::strstr(storage, s.storage);
        return hit == nullptr ? len : static_cast<int>(hit - storage);
    }
    // Both copies are folded and the originals stay untouched; folding keeps positions, so the
    // offset in hay holds for this text.
    String hay(*this);
    String needle(s);
    hay.lower();
    needle.lower();
    hit = std::strstr(hay.storage, needle.storage);
    return hit == nullptr ? len : static_cast<int>(hit - hay.storage);
}

int String::find(const char* t) const {
    return find(String(t));
}

int String::find(char c) const {
    return find(String(c, 1));
}

int String::compare(const String& s) const {
    return compareTexts(storage, s.storage, isCaseSensitive());
}

int String::compare(const char* t) const {
    // A null t compares as the empty text.
    return compareTexts(storage, t == nullptr ? emptyText : t, isCaseSensitive());
}

int String::compare(char c) const {
    char one[2] = {c, '\0'};
    return compareTexts(storage, one, isCaseSensitive());
}

Bool operator==(const String& a, const String& b) {
    if (a.len != b.len) {
        return false;
    }
    // Equal pointers settle two empty Strings on the shared text without comparing.
    if (a.storage == b.storage) {
        return true;
    }
    return a.compare(b) == 0;
}

Bool operator==(const String& a, const char* t) {
    if (a.storage == t) {
        return true;
    }
    return a.compare(t) == 0;
}

Bool operator==(const String& a, char c) {
    if (a.len != 1) {
        return false;
    }
    if (a.isCaseSensitive()) {
        return a.storage[0] == c;
    }
    return lowerAscii(a.storage[0]) == lowerAscii(c);
}

// The result is a plain String, so a sum of CaselessStrings compares exactly again.
String operator+(const String& a, const String& b) {
    String r(a);
    r.append(b);
    return r;
}

String operator+(const String& a, const char* t) {
    String r(a);
    r.append(t);
    return r;
}

String operator+(const char* t, const String& b) {
    String r(t);
    r.append(b);
    return r;
}

String operator+(const String& a, char c) {
    String r(a);
    r.append(c);
    return r;
}

String operator+(char c, const String& b) {
    // A NUL adds nothing, matching how append treats it.
    String r(c, c == '\0' ? 0 : 1);
    r.append(b);
    return r;
}

std::ostream& operator<<(std::ostream& os, String s) {
    return os << s.text();
}

CaselessString CaselessString::operator=(const String& s) {
    String::operator=(s);
    return *this;
}

CaselessString::~CaselessString() = default;

// Only the left operand is asked, so a String compared with a CaselessString on its right is still
// compared exactly.
Bool CaselessString::isCaseSensitive() const {
    return false;
}

} // namespace wadlib

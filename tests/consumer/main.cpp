// Uses the installed library the way another project would.
#include <wadlib/Output.h>
#include <wadlib/String.h>

int main() {
    wadlib::String name("mwall4_1");
    name.upper();
    wadlib::out().text(name.text());
    wadlib::out().ch('\n');
    wadlib::out().flush();
    return name == "MWALL4_1" ? 0 : 1;
}

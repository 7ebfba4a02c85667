#include "wadlib/Output.h"

int main() {
    wadlib::out().flush();
    return 0;
}

// What emscripten's C library lacks for the output folder: its files live in memory, so
// there is nothing to make durable.
extern "C" int syncfs(int) {
    return 0;
}

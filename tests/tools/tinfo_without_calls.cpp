// Stands in for terminfo's library under its soname, found first through
// LD_LIBRARY_PATH, but without any of its calls: what a run meets when the
// library it loads is not the one it was built for.
extern "C" int tinfoWithoutCalls() { return 0; }

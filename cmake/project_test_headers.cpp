// The program that holds the test binaries' precompiled header (cmake/ProjectTargets.cmake).
int main() { return 0; }

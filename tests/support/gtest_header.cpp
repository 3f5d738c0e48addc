// The one source of the target that compiles GoogleTest's header once for
// every test program (zarvo_gtest_header, tests/CMakeLists.txt); it holds
// nothing of its own.

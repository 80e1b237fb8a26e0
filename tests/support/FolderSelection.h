#pragma once

// A layer's tests are linked into one program (one for its GL tests), which
// CTest starts once per folder below tests/ with --vindral-folder=FOLDER:
// each folder's tests still run in a process of their own, and the disk and
// link time go to one program instead of one per folder.

// Takes --vindral-folder=FOLDER out of argv and, unless --gtest_filter names
// tests already, lets only the tests whose source file lies directly in
// tests/FOLDER run. Call after testing::InitGoogleTest. Returns false, after
// printing why, when no test of the program comes from FOLDER: a folder
// whose tests all went missing must not pass.
bool select_folder_tests(int* argc, char** argv);

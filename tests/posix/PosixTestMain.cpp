// The POSIX layer's and the command-line mode's tests run with a home trash
// and a configuration folder of their own.
#include <gtest/gtest.h>
#include "PosixTestSupport.h"
#include <stdlib.h>
#include <string>

int main(int argc, char** argv)
{
    // The home trash and the configuration folder of this run, on the same
    // device as the temporary folder the trees are made in.
    char data[] = "/tmp/qxdataXXXXXX";
    char config[] = "/tmp/qxconfigXXXXXX";
    setenv("XDG_DATA_HOME", mkdtemp(data), 1);
    setenv("XDG_CONFIG_HOME", mkdtemp(config), 1);
    testing::InitGoogleTest(&argc, argv);
    int failed = RUN_ALL_TESTS();
    RemoveTree(data);
    RemoveTree(config);
    return failed;
}

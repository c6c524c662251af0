// The Linux shell's tests run in one application, offscreen unless another
// platform is chosen, with a trash and configuration folder of their own.
#include <gtest/gtest.h>
#include <QApplication>
#include <stdio.h>
#include <stdlib.h>
#include <string>

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The home trash and the configuration folder of this run, on the same
    // device as the temporary folder the trees are made in.
    char data[] = "/tmp/qxdataXXXXXX";
    char config[] = "/tmp/qxconfigXXXXXX";
    setenv("XDG_DATA_HOME", mkdtemp(data), 1);
    setenv("XDG_CONFIG_HOME", mkdtemp(config), 1);
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    int failed = RUN_ALL_TESTS();
    if (system(("rm -rf '" + std::string(data) + "' '" + std::string(config) + "'").c_str()) != 0)
        fprintf(stderr, "could not remove %s and %s\n", data, config);
    return failed;
}

// The fixture of the core's tests on the fake port: one test runs under each
// platform's rules, and ends by checking that the core kept the port's contract.
#pragma once
#include <gtest/gtest.h>
#include <functional>
#include "Commands.h"
#include "FakePort.h"
#include "LongWork.h"
#include "../../core/Commands.h"

inline const PathRules* const BothRules[] = { &Win32Rules, &PosixRules };

// Names an instantiation after its rule set.
inline std::string RulesName(const testing::TestParamInfo<const PathRules*>& info)
{
    return info.param == &Win32Rules ? "Win32" : "Posix";
}

struct CoreTest : testing::TestWithParam<const PathRules*> {
    void SetUp() override { StartFakeCore(*GetParam()); }
    void TearDown() override
    {
        EXPECT_EQ(fake.faults, Texts{});
        EXPECT_EQ(fake.openListings, 0);
    }

    bool OnWin32() const { return GetParam()->driveRoots != 0; }

    std::string P(const std::string& relative) const { return fake.Path(relative); }
    Texts Ps(const Texts& relatives) const
    {
        Texts paths;
        for (const std::string& relative : relatives) paths.push_back(fake.Path(relative));
        return paths;
    }
    Texts Ps(std::initializer_list<const char*> relatives) const { return Ps(Texts(relatives.begin(), relatives.end())); }

    // A command as the shell hands it on: through the busy gate, then the
    // command table. -1 when the gate held it back.
    int Command(unsigned id, int notification = NotifyClicked, int arg = 0)
    {
        if (!AdmitCommand(notification)) return -1;
        return CarryOutCommand(id, notification, arg);
    }

    // Types text into the folder box and clicks Search.
    void Search(const std::string& text)
    {
        fake.folderText = text;
        Command(IDC_SEARCH);
    }

    // Selects these lines as clicks do, and sends the list's selection notice.
    void Select(std::initializer_list<int> indexes)
    {
        for (int index : indexes) fake.lines.at(index).selected = 1;
        Command(IDC_LIST, NotifySelectionChanged);
    }
};

// A pump that meets what at step number step, and nothing at the others.
inline std::function<int(int)> PumpMeets(int step, int what)
{
    return [=](int n) { return n == step ? what : (int)PumpGoOn; };
}

// A tool run against a server that takes the connection and never answers
// ends within the time limit with a Catalan message, as one run by hand or
// from a script must. Linux only, as the server tests.
#ifndef _WIN32

#include "support/BuiltProgram.h"
#include "support/ServerWaitLimit.h"
#include "support/SilentListener.h"
#include "support/TempDir.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

TEST(SilentServerTool, EndsWithAMessageWithinTheLimit)
{
    const SilentListener silent;
    ASSERT_FALSE(silent.conninfo().isEmpty());
    TempDir config;
    ProgramSettings settings;
    settings.set = {{"TAVEX_SERVIDOR", silent.conninfo()},
                    {"TAVEX_SERVIDOR_ESPERA", "2"},
                    {ConfigHomeVariable, config.path()}};
    settings.withoutTerminal = true;
    QElapsedTimer timer;
    timer.start();
    const ProgramRun run = runBuiltProgram("tavex-servidor", {"init"}, settings);
    EXPECT_LT(timer.elapsed(), 2000 + ServerWaitLimit::Margin);
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("No s'ha pogut connectar amb el servidor de l'equip"))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("2 segons")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("No s'ha canviat res")) << run.err.toStdString();
}

} // namespace

#endif

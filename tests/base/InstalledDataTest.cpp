/*
 * Checks where the program finds its folders and how shipped databases reach a user's data folder.
 * AppPaths::forProgramIn works out the application, shared-data and data folders from the
 * executable's folder, the install layout beside it and environment variables, which Environment
 * sets per case and restores afterwards. prepareInstalledData makes a private application folder,
 * puts the shipped case database in it and records a SHA-256 of the shipped norms, and
 * prepareDataFiles then moves what the application folder holds into the data folder. A data
 * folder that already exists is never filled from the package, and shipped norms replace the
 * user's only where the record shows the package gave them.
 */
#include "base/datafolder/InstalledData.h"
#include "base/datafolder/DataFiles.h"
#include "support/FileModes.h"
#include "support/TempDir.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>
#include <optional>

using namespace tavex;

namespace {

// Sets environment variables for one test and puts them back afterwards.
class Environment {
public:
    // Restores in reverse order, so a variable saved twice by two set calls ends with the value it
    // had before the first of them.
    ~Environment()
    {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second)
                qputenv(it->first.constData(), *it->second);
            else
                qunsetenv(it->first.constData());
        }
    }
    void set(const char *name, const QString &value)
    {
        save(name);
        qputenv(name, value.toLocal8Bit());
    }
    void unset(const char *name)
    {
        save(name);
        qunsetenv(name);
    }

private:
    // Keeps nullopt for an unset variable, so the destructor can unset it again instead of leaving
    // it set to an empty value.
    void save(const char *name)
    {
        m_saved.emplace_back(name, qEnvironmentVariableIsSet(name)
                                       ? std::optional<QByteArray>(qgetenv(name))
                                       : std::nullopt);
    }
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> m_saved;
};

// The per-user folders each system names: the variable and, when it is
// unset, the folder under the home folder.
struct UserFolder {
    const char *variable;
    const char *underHome;
};
#ifdef _WIN32
const UserFolder dataHome{"APPDATA", "AppData/Roaming"};
const UserFolder stateHome{"LOCALAPPDATA", "AppData/Local"};
#else
const UserFolder dataHome{"XDG_DATA_HOME", ".local/share"};
const UserFolder stateHome{"XDG_STATE_HOME", ".local/state"};
#endif

// `name` under the home folder's `folder` (Windows finds the home folder
// from the user's profile, not from $HOME).
QString underHome(const UserFolder &folder, const char *name)
{
    return QDir::homePath() + u'/' + QString::fromUtf8(folder.underHome) + u'/'
           + QString::fromUtf8(name);
}

struct FolderCase {
    const char *name;
    bool installed;          // share/tavex-analisi lies beside bin/
    const char *appDir;      // $TAVEX_APP_DIR, "" unset
    const char *state;       // the state home's variable, "" unset
    const char *expectedApp; // "~" the state folder under the home
};

// The build tree ignores the state home, a relative state home counts as unset, and $TAVEX_APP_DIR
// decides the application folder whenever it is set, installed or not.
const FolderCase folderCases[] = {
    {"build tree: the executable's folder", false, "", "", "usr/bin"},
    {"build tree, state home set: still the executable's folder", false, "", "/estat", "usr/bin"},
    {"installed: the state folder under the home", true, "", "", "~"},
    {"installed: under the state home", true, "", "/estat", "/estat/TAVEXAnàlisi"},
    {"installed, relative state home is ignored", true, "", "estat", "~"},
    {"installed: $TAVEX_APP_DIR wins", true, "/propia", "/estat", "/propia"},
    {"build tree: $TAVEX_APP_DIR wins", false, "/propia", "", "/propia"},
};

} // namespace

// HOME points into the temporary folder, and TAVEX_DATA_DIR and the data home are unset, so the
// data folder must always be the default under the home folder.
TEST(InstalledPaths, ApplicationFolderFollowsWhereTheProgramRuns)
{
    for (const FolderCase &c : folderCases) {
        TempDir temp;
        QDir().mkpath(temp.path("usr/bin"));
        if (c.installed)
            QDir().mkpath(temp.path("usr/share/tavex-analisi"));
        Environment env;
        env.set("HOME", temp.path("casa"));
        env.unset("TAVEX_DATA_DIR");
        env.unset(dataHome.variable);
        *c.appDir ? env.set("TAVEX_APP_DIR", c.appDir) : env.unset("TAVEX_APP_DIR");
        *c.state ? env.set(stateHome.variable, c.state) : env.unset(stateHome.variable);

        const AppPaths paths = AppPaths::forProgramIn(temp.path("usr/bin"));
        // expectedApp "~" means the state folder under the home, a leading '/' an absolute path
        // taken as it is, anything else a path in the temporary folder, e.g. "usr/bin" gives
        // temp/usr/bin.
        const QString expected = c.expectedApp[0] == '~'   ? underHome(stateHome, "TAVEXAnàlisi")
                                 : c.expectedApp[0] == '/' ? QString(c.expectedApp)
                                                           : temp.path(c.expectedApp);
        EXPECT_EQ(paths.appFolder, expected) << c.name;
        EXPECT_EQ(paths.installed(), c.installed) << c.name;
        // Only an installed tree has a shared data folder; in the build tree it stays empty.
        EXPECT_EQ(paths.sharedDataFolder,
                  c.installed ? temp.path("usr/share/tavex-analisi") : QString())
            << c.name;
        EXPECT_EQ(paths.dataFolder, underHome(dataHome, "TAVEXAnàlisi")) << c.name;
    }
}

// The executable's folder comes with "." and "..", so the shared data folder is found only if the
// path is resolved to opt/tavex before share/tavex-analisi is looked for beside bin.
TEST(InstalledPaths, AMovedTreeFindsItsSharedDataBesideItself)
{
    TempDir temp;
    QDir().mkpath(temp.path("opt/tavex/bin"));
    QDir().mkpath(temp.path("opt/tavex/share/tavex-analisi"));
    Environment env;
    env.unset("TAVEX_APP_DIR");
    env.set(stateHome.variable, temp.path("estat"));
    // The path as the program may see it, with "." and ".." in it.
    const AppPaths paths = AppPaths::forProgramIn(temp.path("opt/tavex/./bin/../bin"));
    EXPECT_EQ(paths.sharedDataFolder, temp.path("opt/tavex/share/tavex-analisi"));
    EXPECT_EQ(paths.sharedNormsDatabase(), temp.path("opt/tavex/share/tavex-analisi/Barems.mdb"));
    EXPECT_EQ(paths.appFolder, temp.path("estat/TAVEXAnàlisi"));
}

namespace {

// An installed tree in `temp`: shared data "compartit", data folder "dades",
// application (state) folder "estat".
AppPaths installedIn(const TempDir &temp, const char *shippedCases = "c-buida",
                     const char *shippedNorms = "n1")
{
    temp.write("compartit/TAVEX-Kelmar.mdb", shippedCases);
    temp.write("compartit/Barems.mdb", shippedNorms);
    // Setting sharedDataFolder makes these paths an installed tree; ABuildTreeIsLeftAsItIs, which
    // leaves it empty, gets nothing created.
    AppPaths paths{temp.path("dades"), temp.path("estat")};
    paths.sharedDataFolder = temp.path("compartit");
    return paths;
}

// Hex SHA-256, the form in which the record of shipped norms is written and compared here.
QByteArray sha256(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

} // namespace

TEST(InstalledData, FirstStartGetsTheShippedFilesIntoTheDataFolder)
{
    TempDir temp;
    const AppPaths paths = installedIn(temp);

    // After prepareInstalledData alone, the application folder and the case database in it have
    // private modes, and the record holds the hash of the shipped norms "n1".
    prepareInstalledData(paths);
    EXPECT_EQ(modeOf(temp.path("estat")), PrivateFolderBits)
        << "the per-user application folder is private";
    EXPECT_EQ(modeOf(temp.path("estat/TAVEX-Kelmar.mdb")), PrivateFileBits);
    EXPECT_EQ(temp.read("estat/Barems-del-paquet.sha256").trimmed(), sha256("n1"));

    // The files here are stand-ins: every copy counts as sound.
    prepareDataFiles(
        paths, [](const QString &, const QString &) { return db::FileCheck{}; },
        QDateTime::currentDateTime());
    EXPECT_EQ(temp.read("dades/TAVEX-Kelmar.mdb"), "c-buida");
    EXPECT_EQ(temp.read("dades/Barems.mdb"), "n1");
    // prepareDataFiles moves the files rather than copying them, so the application folder no
    // longer holds them.
    EXPECT_FALSE(temp.exists("estat/TAVEX-Kelmar.mdb"));
    EXPECT_FALSE(temp.exists("estat/Barems.mdb"));
    EXPECT_EQ(temp.read("compartit/Barems.mdb"), "n1") << "the shipped files stay";
}

TEST(InstalledData, AnExistingDataFolderIsNeverFilledFromThePackage)
{
    struct Case {
        const char *name;
        const char *dataC, *dataN, *appC, *appN;
    };
    // A lost case database must not turn into an empty one, nor lost norms
    // into the shipped ones: start-up reports the missing file instead.
    const Case cases[] = {
        {"case database lost in both places", "", "n1", "", ""},
        {"norms lost in both places", "c7", "", "", ""},
        {"both lost", "", "", "", ""},
        {"copies of the last end present", "", "", "c7", "t"},
    };
    for (const Case &c : cases) {
        TempDir temp;
        const AppPaths paths = installedIn(temp);
        // dades exists before the call, which is what makes it an existing data folder even when
        // both its files are missing.
        QDir().mkpath(temp.path("dades"));
        for (auto [file, content] : {std::pair{"dades/TAVEX-Kelmar.mdb", c.dataC},
                                     {"dades/Barems.mdb", c.dataN},
                                     {"estat/TAVEX-Kelmar.mdb", c.appC},
                                     {"estat/Barems.mdb", c.appN}})
            if (*content)
                temp.write(file, content);

        prepareInstalledData(paths);
        // Every file must read as the case wrote it, "" for one never written, so nothing was
        // copied into either folder.
        EXPECT_EQ(temp.read("estat/TAVEX-Kelmar.mdb"), QByteArray(c.appC)) << c.name;
        EXPECT_EQ(temp.read("estat/Barems.mdb"), QByteArray(c.appN)) << c.name;
        EXPECT_EQ(temp.read("dades/TAVEX-Kelmar.mdb"), QByteArray(c.dataC)) << c.name;
        EXPECT_EQ(temp.read("dades/Barems.mdb"), QByteArray(c.dataN)) << c.name;
    }
}

TEST(InstalledData, NewerShippedNormsReplaceOnlyNormsAnOlderPackageGave)
{
    struct Case {
        const char *name;
        const char *recorded; // what the record says the package gave; "" none
        const char *userNorms;
        const char *expectedNorms;
        const char *expectedRecord;
    };
    // The user's norms are replaced only when their hash equals the recorded one, and the record
    // then names the new shipped norms; otherwise both the norms and the record stay, and with no
    // record none is written.
    const Case cases[] = {
        {"the old package's norms: replaced", "n0", "n0", "n1", "n1"},
        {"a team's own norms: kept", "n0", "propis", "propis", "n0"},
        {"same package: nothing to do", "n1", "n1", "n1", "n1"},
        {"no record of what was given: kept", "", "n0", "n0", ""},
    };
    for (const Case &c : cases) {
        TempDir temp;
        const AppPaths paths = installedIn(temp, "c-buida", "n1");
        // The case database holds the user's cases and must come through every case untouched.
        temp.write("dades/TAVEX-Kelmar.mdb", "casos");
        temp.write("dades/Barems.mdb", c.userNorms);
        if (*c.recorded)
            temp.write("estat/Barems-del-paquet.sha256", sha256(c.recorded) + '\n');

        prepareInstalledData(paths);
        EXPECT_EQ(temp.read("dades/Barems.mdb"), QByteArray(c.expectedNorms)) << c.name;
        EXPECT_EQ(temp.read("dades/TAVEX-Kelmar.mdb"), "casos") << c.name;
        EXPECT_EQ(temp.read("estat/Barems-del-paquet.sha256").trimmed(),
                  *c.expectedRecord ? sha256(c.expectedRecord) : QByteArray())
            << c.name;
    }
}

TEST(InstalledData, ABuildTreeIsLeftAsItIs)
{
    TempDir temp;
    // No sharedDataFolder, so a build tree: prepareInstalledData must create neither folder.
    AppPaths paths{temp.path("dades"), temp.path("programa")};
    prepareInstalledData(paths);
    EXPECT_FALSE(temp.exists("programa"));
    EXPECT_FALSE(temp.exists("dades"));
}

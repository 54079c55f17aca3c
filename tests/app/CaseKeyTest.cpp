// The case database key at start: the setting, else the default key, else
// what the user types into the key dialog.
#include "app/Aplicacio.h"
#include "app/Principal.h"
#include "base/keys/KeyStore.h"
#include "casestore/AlumneTable.h"
#include "support/DataFolders.h"
#include "support/KeyDialogRecorder.h"
#include "support/MemoryKeyStore.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace tavex;

namespace {

const QString teamKey = QStringLiteral("l'àvia «Ñú» diu \"''\" 永");
const QString otherKey = QStringLiteral("una altra");

// An application folder as after installing, its case database under `key`
// and holding one case.
struct Installed {
    TempDir temp;
    AppPaths paths{temp.path("dades"), temp.path("programa")};
    explicit Installed(const QString &key)
    {
        QDir().mkpath(paths.appFolder);
        createCaseDatabase(paths.appCaseDatabase(), key);
        auto cases = db::Database::open(paths.appCaseDatabase(), {.key = key});
        cases->execute("INSERT INTO \"Alumne\" (\"Inicials\") VALUES (?)", {"Pere"});
        cases->close();
        makeNorms(paths.appNormsDatabase());
    }
};

// No text the user was shown holds a key.
void expectNoKeyShown(const MessageBoxRecorder &boxes, const KeyDialogRecorder &dialogs)
{
    for (const QString &key : {teamKey, otherKey}) {
        for (const auto &box : boxes.shown)
            EXPECT_FALSE(box.text.contains(key) || box.title.contains(key)) << "a box shows a key";
        for (const auto &dialog : dialogs.shown)
            EXPECT_FALSE(dialog.error.contains(key) || dialog.prompt.contains(key)
                         || dialog.remember.contains(key))
                << "the dialog shows a key";
    }
}

void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

} // namespace

TEST(CaseKey, TheRightKeyOpensTheProgramWithoutAQuestion)
{
    // Given as the setting, or typed at the first question after the
    // default key did not fit; quotes and letters beyond ASCII included.
    struct Case {
        const char *name;
        QString setting;
        QStringList typed;
        size_t dialogs;
    } cases[] = {
        {"the setting", teamKey, {}, 0},
        {"typed", defaultCaseKey(), {teamKey}, 1},
        {"typed after a wrong setting", otherKey, {teamKey}, 1},
    };
    for (const Case &c : cases) {
        Installed installed(teamKey);
        MessageBoxRecorder boxes;
        KeyDialogRecorder dialogs(c.typed);
        Aplicacio aplicacio;
        ASSERT_TRUE(aplicacio.start(installed.paths, {}, c.setting)) << c.name;
        settle();
        ASSERT_EQ(dialogs.shown.size(), c.dialogs) << c.name;
        if (c.dialogs) {
            EXPECT_EQ(dialogs.shown[0].title, "TAVEX Anàlisi");
            EXPECT_EQ(dialogs.shown[0].prompt, "Clau de la base de dades de casos:");
            EXPECT_EQ(dialogs.shown[0].error, "") << "no complaint before a key was typed";
        }
        EXPECT_EQ(aplicacio.state().LlistaCasos->recordCount(), 1) << c.name;
        EXPECT_TRUE(boxes.shown.empty()) << c.name << ": no notice for a team's own key";
        expectNoKeyShown(boxes, dialogs);
        aplicacio.window()->close();
        // The copies written at the end keep the team's key.
        EXPECT_NO_THROW(db::Database::open(installed.paths.appCaseDatabase(), {.key = teamKey}));
    }
}

TEST(CaseKey, CancelOrAThirdWrongKeyEndsTheStartLeavingEveryFileAsItWas)
{
    struct Case {
        const char *name;
        QStringList typed;
        size_t dialogs;
        bool told;
    } cases[] = {
        {"cancel at once", {QString()}, 1, false},
        {"cancel after a wrong key", {otherKey, QString()}, 2, false},
        {"three wrong keys", {otherKey, defaultCaseKey(), teamKey + u' '}, 3, true},
    };
    for (const Case &c : cases) {
        // First start: the case database is restored from the application
        // folder before it is opened, and that must be taken back too.
        Installed installed(teamKey);
        const QByteArray before = treeDigest(installed.temp.path());
        MessageBoxRecorder boxes;
        KeyDialogRecorder dialogs(c.typed);
        Aplicacio aplicacio;
        EXPECT_FALSE(aplicacio.start(installed.paths)) << c.name;
        EXPECT_EQ(aplicacio.window(), nullptr) << c.name;
        ASSERT_EQ(dialogs.shown.size(), c.dialogs) << c.name;
        for (size_t i = 1; i < dialogs.shown.size(); ++i)
            EXPECT_EQ(dialogs.shown[i].error, "La clau no és correcta.") << c.name;
        if (c.told) {
            ASSERT_EQ(boxes.shown.size(), 1u) << c.name;
            EXPECT_EQ(boxes.shown[0].icon, MessageBox::Critical);
            EXPECT_TRUE(boxes.shown[0].text.startsWith("La clau no és correcta.\n"))
                << boxes.shown[0].text.toStdString();
        } else {
            EXPECT_TRUE(boxes.shown.empty()) << c.name << ": cancelling needs no message";
        }
        EXPECT_EQ(treeDigest(installed.temp.path()), before) << c.name;
        EXPECT_FALSE(installed.temp.exists("dades")) << c.name;
        expectNoKeyShown(boxes, dialogs);
    }
}

TEST(CaseKey, TheDefaultKeyIsToldOnceWithoutStoppingTheProgram)
{
    Installed installed(defaultCaseKey());
    MessageBoxRecorder boxes;
    KeyDialogRecorder dialogs;
    Aplicacio aplicacio;
    ASSERT_TRUE(aplicacio.start(installed.paths));
    EXPECT_TRUE(boxes.shown.empty()) << "the notice waits for the main window";
    aplicacio.window()->show();
    settle();
    EXPECT_TRUE(dialogs.shown.empty());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].icon, MessageBox::Information);
    EXPECT_EQ(boxes.shown[0].title, "TAVEX Anàlisi");
    EXPECT_EQ(boxes.shown[0].text, "La base de dades de casos fa servir la clau per defecte: "
                                   "canvieu-la amb tavex-clau.");
    settle();
    EXPECT_EQ(boxes.shown.size(), 1u) << "once per start";
    aplicacio.window()->close();
}

TEST(CaseKey, TheNoticeIsAWindowThatDoesNotWait)
{
    // Shown for real, the notice must not hold the program up: the call
    // returns at once and the box stays open beside the window.
    QWidget window;
    window.show();
    MessageBox::notice(&window, "TAVEX Anàlisi", "Avís");
    QMessageBox *box = window.findChild<QMessageBox *>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->windowModality(), Qt::NonModal);
    EXPECT_EQ(box->text(), "Avís");
    box->buttons().first()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window.findChild<QMessageBox *>(), nullptr) << "closed and gone";
}

namespace {

const QString rememberCaption = QStringLiteral("Recorda la clau en aquest ordinador");

// Whether `store` keeps exactly `key` for the case database of `paths`
// (nothing kept when `key` is null); keys are compared, never printed.
bool keeps(const MemoryKeyStore &store, const AppPaths &paths, const QString &key)
{
    const QString entry = keyStoreEntry(paths.caseDatabase());
    if (key.isNull())
        return !store.kept.contains(entry);
    return store.kept.size() == 1 && store.kept.contains(entry) && store.kept.value(entry) == key;
}

// A start that ends as the user ends it, leaving the case database in the
// data folder under the key it had.
void startAndClose(Aplicacio &aplicacio, const AppPaths &paths, const QString &setting = {})
{
    ASSERT_TRUE(aplicacio.start(paths, {}, setting.isNull() ? defaultCaseKey() : setting));
    settle();
    aplicacio.window()->close();
}

} // namespace

TEST(RememberedKey, TheBoxIsOfferedOnlyWhereAKeyStoreRuns)
{
    struct Case {
        const char *name;
        std::optional<bool> store; // none, off, on
        QString caption;
    } cases[] = {
        {"no key store", std::nullopt, ""},
        {"a key store that is not running", false, ""},
        {"a running key store", true, rememberCaption},
    };
    for (const Case &c : cases) {
        Installed installed(teamKey);
        MemoryKeyStore store(c.store.value_or(false));
        MessageBoxRecorder boxes;
        KeyDialogRecorder dialogs({teamKey}, true);
        Aplicacio aplicacio(c.store ? &store : nullptr);
        ASSERT_TRUE(aplicacio.start(installed.paths)) << c.name;
        ASSERT_EQ(dialogs.shown.size(), 1u) << c.name;
        EXPECT_EQ(dialogs.shown[0].remember, c.caption) << c.name;
        EXPECT_TRUE(keeps(store, installed.paths, c.store.value_or(false) ? teamKey : QString()))
            << c.name;
        expectNoKeyShown(boxes, dialogs);
        aplicacio.window()->close();
    }
}

TEST(RememberedKey, ARememberedKeyOpensTheNextStartsWithoutAsking)
{
    // Ticked at the first start, when the database comes from the
    // application folder, and after a wrong key: only the right key is kept.
    struct Case {
        const char *name;
        QStringList typed;
    } cases[] = {
        {"the right key", {teamKey}},
        {"a wrong key, then the right one", {otherKey, teamKey}},
    };
    for (const Case &c : cases) {
        Installed installed(teamKey);
        MemoryKeyStore store;
        {
            KeyDialogRecorder dialogs(c.typed, true);
            Aplicacio first(&store);
            startAndClose(first, installed.paths);
            EXPECT_EQ(dialogs.shown.size(), size_t(c.typed.size())) << c.name;
        }
        ASSERT_TRUE(keeps(store, installed.paths, teamKey)) << c.name;
        for (int start = 0; start < 2; ++start) {
            MessageBoxRecorder boxes;
            KeyDialogRecorder dialogs; // would cancel
            Aplicacio next(&store);
            ASSERT_TRUE(next.start(installed.paths)) << c.name;
            EXPECT_TRUE(dialogs.shown.empty()) << c.name << ": the dialog was shown";
            EXPECT_EQ(next.state().LlistaCasos->recordCount(), 1) << c.name;
            EXPECT_TRUE(boxes.shown.empty()) << c.name;
            next.window()->close();
        }
        EXPECT_TRUE(keeps(store, installed.paths, teamKey)) << c.name;
    }

    // The setting that opens the database leaves the store alone.
    Installed installed(teamKey);
    MemoryKeyStore store;
    Aplicacio aplicacio(&store);
    startAndClose(aplicacio, installed.paths, teamKey);
    EXPECT_EQ(store.reads, 0);
}

TEST(RememberedKey, AKeyThatNoLongerFitsIsForgottenAndTheKeyAsked)
{
    // Kept before the key was changed, or the same key as the setting that
    // has just failed; the dialog then asks as if nothing had been kept.
    struct Case {
        const char *name;
        QString kept;
        bool tick;
        QString keptAfter;
    } cases[] = {
        {"an old key", otherKey, false, QString()},
        {"the setting's key", defaultCaseKey(), false, QString()},
        {"an old key, the new one ticked", otherKey, true, teamKey},
    };
    for (const Case &c : cases) {
        Installed installed(teamKey);
        {
            // The data folder as after a start with the right key.
            Aplicacio first;
            KeyDialogRecorder dialogs;
            startAndClose(first, installed.paths, teamKey);
        }
        MemoryKeyStore store;
        store.kept.insert(keyStoreEntry(installed.paths.caseDatabase()), c.kept);
        MessageBoxRecorder boxes;
        KeyDialogRecorder dialogs({teamKey}, c.tick);
        Aplicacio aplicacio(&store);
        ASSERT_TRUE(aplicacio.start(installed.paths)) << c.name;
        ASSERT_EQ(dialogs.shown.size(), 1u) << c.name;
        EXPECT_EQ(dialogs.shown[0].error, "") << c.name << ": the kept key is not the user's try";
        EXPECT_EQ(dialogs.shown[0].remember, rememberCaption) << c.name;
        EXPECT_TRUE(keeps(store, installed.paths, c.keptAfter)) << c.name;
        EXPECT_TRUE(boxes.shown.empty()) << c.name;
        expectNoKeyShown(boxes, dialogs);
        aplicacio.window()->close();
    }
}

TEST(RememberedKey, NothingIsKeptUnlessTheKeyOpenedTheDatabase)
{
    struct Case {
        const char *name;
        QStringList typed;
    } cases[] = {
        {"cancel", {QString()}},
        {"a wrong key, then cancel", {otherKey, QString()}},
        {"three wrong keys", {otherKey, defaultCaseKey(), teamKey + u' '}},
    };
    for (const Case &c : cases) {
        Installed installed(teamKey);
        const QByteArray before = treeDigest(installed.temp.path());
        MemoryKeyStore store;
        MessageBoxRecorder boxes;
        KeyDialogRecorder dialogs(c.typed, true);
        Aplicacio aplicacio(&store);
        EXPECT_FALSE(aplicacio.start(installed.paths)) << c.name;
        EXPECT_TRUE(store.kept.isEmpty()) << c.name << ": a key was kept";
        EXPECT_EQ(treeDigest(installed.temp.path()), before) << c.name;
        expectNoKeyShown(boxes, dialogs);
    }
}

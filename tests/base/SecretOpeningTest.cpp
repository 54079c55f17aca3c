// Opening with a secret: the one given first, the one remembered, then the
// ones asked for, as the case key, the server's login and the tools share it.
#include "base/keys/SecretOpening.h"
#include "support/MemoryKeyStore.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace tavex;

namespace {

const QString Entry = QStringLiteral("entrada");
const QString Right = QStringLiteral("bona");
const QString Wrong = QStringLiteral("dolenta");

// What the user answers, in turn; a null key gives up.
struct Answer {
    QString key;
    bool remember = false;
};

// How one opening went.
struct Opening {
    SecretOutcome outcome = SecretOutcome::Opened;
    QStringList tried;       // "(cap)" for no secret
    QList<bool> wrongBefore; // as each question was asked
    QList<bool> offered;     // whether remembering was offered
};

Opening openWith(const GivenKey *first, const QList<Answer> &answers, MemoryKeyStore *store,
                 bool nobodyToAsk = false)
{
    Opening run;
    SecretTries tries;
    tries.open = [&](const GivenKey *secret) {
        run.tried << (secret ? secret->key : QStringLiteral("(cap)"));
        if (secret && secret->key == QStringLiteral("avaria"))
            throw std::runtime_error("avaria");
        return secret && secret->key == Right;
    };
    qsizetype next = 0;
    if (!nobodyToAsk)
        tries.ask = [&](bool wrongBefore, bool offerRemember) -> std::optional<GivenKey> {
            run.wrongBefore << wrongBefore;
            run.offered << offerRemember;
            if (next >= answers.size() || answers[next].key.isNull())
                return std::nullopt;
            const Answer &answer = answers[next++];
            return GivenKey{answer.key, answer.remember};
        };
    tries.remembered = {store, Entry};
    run.outcome = openWithSecret(first, tries);
    return run;
}

} // namespace

TEST(SecretOpening, GivenThenRememberedThenAskedUpToThreeTimes)
{
    const GivenKey right{Right};
    const GivenKey wrong{Wrong};
    const struct {
        const char *name;
        const GivenKey *first;
        std::optional<QString> kept;
        QList<Answer> answers;
        SecretOutcome outcome;
        QStringList tried;
        QList<bool> wrongBefore;
        std::optional<QString> keptAfter;
    } cases[] = {
        {"the given one fits", &right, Wrong, {}, SecretOutcome::Opened, {Right}, {}, Wrong},
        {"none given, the remembered one fits",
         nullptr,
         Right,
         {},
         SecretOutcome::Opened,
         {"(cap)", Right},
         {},
         Right},
        {"a stale remembered one is forgotten",
         &wrong,
         Wrong,
         {{Right}},
         SecretOutcome::Opened,
         {Wrong, Right},
         {false},
         std::nullopt},
        {"a remembered one that fails is forgotten",
         nullptr,
         Wrong,
         {{Wrong}, {Right}},
         SecretOutcome::Opened,
         {"(cap)", Wrong, Wrong, Right},
         {false, true},
         std::nullopt},
        {"kept once it opened, when asked to",
         &wrong,
         std::nullopt,
         {{Right, true}},
         SecretOutcome::Opened,
         {Wrong, Right},
         {false},
         Right},
        {"never kept when it did not open",
         &wrong,
         std::nullopt,
         {{Wrong, true}, {Wrong, true}, {Wrong, true}, {Right, true}},
         SecretOutcome::WrongEveryTry,
         {Wrong, Wrong, Wrong, Wrong},
         {false, true, true},
         std::nullopt},
        {"giving up after a wrong one",
         &wrong,
         std::nullopt,
         {{Wrong, true}, {QString()}},
         SecretOutcome::Cancelled,
         {Wrong, Wrong},
         {false, true},
         std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MemoryKeyStore store;
        if (c.kept)
            store.kept.insert(Entry, *c.kept);
        const Opening run = openWith(c.first, c.answers, &store);
        EXPECT_EQ(run.outcome, c.outcome);
        EXPECT_EQ(run.tried, c.tried);
        EXPECT_EQ(run.wrongBefore, c.wrongBefore);
        EXPECT_EQ(store.kept.contains(Entry) ? std::optional(store.kept.value(Entry))
                                             : std::nullopt,
                  c.keptAfter);
    }
}

TEST(SecretOpening, WithoutARunningStoreNothingIsOfferedNorKept)
{
    const GivenKey wrong{Wrong};
    MemoryKeyStore off(false);
    const Opening run = openWith(&wrong, {{Right, true}}, &off);
    EXPECT_EQ(run.outcome, SecretOutcome::Opened);
    EXPECT_EQ(run.offered, QList<bool>{false});
    EXPECT_TRUE(off.kept.isEmpty());

    const Opening noStore = openWith(&wrong, {{Right, true}}, nullptr);
    EXPECT_EQ(noStore.offered, QList<bool>{false});
}

TEST(SecretOpening, NobodyToAskEndsAfterTheRememberedOne)
{
    MemoryKeyStore store;
    store.kept.insert(Entry, Wrong);
    const Opening run = openWith(nullptr, {}, &store, true);
    EXPECT_EQ(run.outcome, SecretOutcome::NobodyToAsk);
    EXPECT_EQ(run.tried, (QStringList{"(cap)", Wrong}));
    EXPECT_TRUE(store.kept.isEmpty());
}

TEST(SecretOpening, AnotherFailureGoesToTheCallerAndForgetsNothing)
{
    MemoryKeyStore store;
    store.kept.insert(Entry, QStringLiteral("avaria"));
    EXPECT_THROW(openWith(nullptr, {}, &store), std::runtime_error);
    EXPECT_TRUE(store.kept.contains(Entry));

    EXPECT_THROW(openWith(nullptr, {{QStringLiteral("avaria"), true}}, nullptr),
                 std::runtime_error);
}

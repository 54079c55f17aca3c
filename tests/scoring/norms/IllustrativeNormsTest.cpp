// The illustrative norms: the shipped files are exactly what the generator
// makes, and the prediction rows behave as the profile expects.
#include "support/TempDir.h"

#include "scoring/norms/IllustrativeNorms.h"
#include "scoring/norms/NormsCsv.h"
#include "scoring/norms/NormsDatabase.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using namespace tavex::norms;

QByteArray shipped(const QString &name)
{
    QFile file(QStringLiteral(TAVEX_SOURCE_DIR "/data/norms/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(IllustrativeNorms, ShippedFilesAreTheGeneratorsOutput)
{
    const NormTables tables = generateIllustrativeNorms();
    // Compared whole; a mismatch would print megabytes, so say which file.
    EXPECT_TRUE(shipped(CentilsFile) == centilsCsv(tables))
        << "Centils.csv differs: regenerate data/norms";
    EXPECT_TRUE(shipped(GaussFile) == gaussCsv(tables))
        << "Gauss.csv differs: regenerate data/norms";
    EXPECT_TRUE(shipped(PredictorsFile) == predictorsCsv(tables))
        << "Predictors.csv differs: regenerate data/norms";
    // The generator marks its folder, and so the database built from it.
    EXPECT_TRUE(tables.illustrative);
    EXPECT_EQ(shipped(IllustrativeMarkFile), illustrativeMarkText().toUtf8() + '\n');
    // What is written reads back as the same tables.
    const NormTables back =
        parseNormsCsv(centilsCsv(tables), gaussCsv(tables), predictorsCsv(tables));
    EXPECT_TRUE(centilsCsv(back) == centilsCsv(tables));
    EXPECT_TRUE(predictorsCsv(back) == predictorsCsv(tables));
}

TEST(IllustrativeNorms, PredictionRowsAreCentredAndSigned)
{
    const NormTables tables = generateIllustrativeNorms();
    for (const PredictorRow &row : tables.predictors) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(row.edat).arg(row.tipus).toStdString());
        // A pupil answering at the age's means: each answer is its scale's mean
        // spread over the scale's items.
        double index = row.constant;
        int used = 0;
        for (int item = 1; item <= ItemCount; ++item) {
            const double coefficient = row.items[item - 1];
            if (coefficient == 0)
                continue;
            ++used;
            // Better skills raise the index, more problem behaviour lowers it:
            // the positive prognosis lies on the negative side.
            EXPECT_EQ(coefficient > 0, item < FirstProblemItem) << "item " << item;
            int scaleIndex = scale::HM;
            while (!(item >= scaleAt(scaleIndex).firstItem && item <= scaleAt(scaleIndex).lastItem
                     && (item - scaleAt(scaleIndex).firstItem) % scaleAt(scaleIndex).itemStep == 0))
                ++scaleIndex;
            index += coefficient * illustrativeScaleModel(scaleIndex, row.edat).mean
                     / scaleAt(scaleIndex).itemCount();
        }
        EXPECT_GE(used, 10);
        EXPECT_LE(used, 20);
        EXPECT_NEAR(index, 0.0, 0.01);
        EXPECT_TRUE(row.refPositiva >= -1.5 && row.refPositiva <= -0.8) << row.refPositiva;
        EXPECT_TRUE(row.refNegativa >= 0.8 && row.refNegativa <= 1.5) << row.refNegativa;
        EXPECT_TRUE(row.errorPrediccio >= 5 && row.errorPrediccio <= 30) << row.errorPrediccio;
    }
    // The seed matters.
    EXPECT_FALSE(predictorsCsv(generateIllustrativeNorms(1)) == predictorsCsv(tables));
}

} // namespace

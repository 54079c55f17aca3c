#include "shell/PubSub.h"

namespace tavex {

void PubSub::openDatabases(const QString &casePassword)
{
    EspaiPrincipal = db::Workspace::create(QStringLiteral("EspaiPrincipal"), QStringLiteral("admin"), {});
    db::OpenOptions caseOptions;
    caseOptions.key = casePassword;
    BDCasos = &EspaiPrincipal->openDatabase(paths.caseDatabase(), caseOptions);
    BDBarems = &EspaiPrincipal->openDatabase(paths.normsDatabase(), db::OpenOptions{});
    LlistaCasos = BDCasos->openRecordset(QStringLiteral("Alumne"));
    TaulaGauss = BDBarems->openRecordset(QStringLiteral("Gauss"));
    TaulaPredictors = BDBarems->openRecordset(QStringLiteral("Predictors"));
}

void PubSub::closeDatabases()
{
    LlistaCasos.reset();
    CasActual.reset();
    TaulaGauss.reset();
    TaulaPredictors.reset();
    SeleccioBarem.reset();
    if (BDCasos)
        BDCasos->close();
    if (BDBarems)
        BDBarems->close();
    if (EspaiPrincipal)
        EspaiPrincipal->close();
    BDCasos = nullptr;
    BDBarems = nullptr;
    EspaiPrincipal.reset();
}

} // namespace tavex

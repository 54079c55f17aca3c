#include "base/database/PgDialect.h"

#include <QMap>
#include <QRegularExpression>
#include <QStringList>

namespace tavex::db {

bool pgChangesNames(const QString &sql)
{
    static const QRegularExpression ddl(QStringLiteral(R"(^\s*(CREATE|ALTER|DROP)\b)"),
                                        QRegularExpression::CaseInsensitiveOption);
    return ddl.match(sql).hasMatch();
}

bool pgReadsOnly(const QString &sql)
{
    static const QRegularExpression select(QStringLiteral(R"(^[\s(]*SELECT\b)"),
                                           QRegularExpression::CaseInsensitiveOption);
    // What makes a SELECT write: a new table, row locks, a sequence moved.
    static const QRegularExpression writes(
        QStringLiteral(R"(\b(INTO|UPDATE|SHARE|setval|nextval)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    // More than one statement: what follows the SELECT may write.
    QString one = sql.trimmed();
    while (one.endsWith(u';'))
        one = one.chopped(1).trimmed();
    return select.match(one).hasMatch() && !writes.match(one).hasMatch() && !one.contains(u';');
}

QString pgTranslate(const QString &sql, int *parameters)
{
    QString out;
    out.reserve(sql.size() + 16);
    int parameter = 0;
    for (qsizetype i = 0; i < sql.size();) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            // A text or a name, with its quote doubled inside it.
            qsizetype end = i + 1;
            while (end < sql.size()) {
                if (sql[end] == c && end + 1 < sql.size() && sql[end + 1] == c)
                    end += 2;
                else if (sql[end] == c)
                    break;
                else
                    ++end;
            }
            end = std::min(end + 1, sql.size());
            out += sql.mid(i, end - i);
            i = end;
            continue;
        }
        if (c == u'?') {
            out += u'$' + QString::number(++parameter);
            ++i;
            continue;
        }
        if (c.isLetter() || c == u'_') {
            qsizetype end = i;
            while (end < sql.size()
                   && (sql[end].isLetterOrNumber() || sql[end] == u'_' || sql[end] == u'$'))
                ++end;
            const QString word = sql.mid(i, end - i);
            qsizetype next = end;
            while (next < sql.size() && sql[next].isSpace())
                ++next;
            const bool call = next < sql.size() && sql[next] == u'(';
            out += call && word.compare(u"instr", Qt::CaseInsensitive) == 0
                       ? QStringLiteral("pg_temp.tavex_instr")
                       : word;
            i = end;
            continue;
        }
        out += c;
        ++i;
    }
    if (parameters)
        *parameters = parameter;
    return out;
}

QStringList pgSessionFunctions()
{
    QString from;
    QString to;
    inStrFolding(&from, &to);
    // Constants of the program, not values: letters, never a quote or a
    // character a bracket or a JSON text would read otherwise.
    for (const QChar c : from + to)
        Q_ASSERT(!QStringLiteral("'\"\\[]^-").contains(c));
    // Per folded character, a bracket of it and of every character that
    // folds to it: the part sought becomes a pattern once per query, and
    // no row's text has to be folded (translate() over every row of the
    // list was what made a name search slow on the server).
    QMap<QChar, QString> sameFold;
    for (qsizetype i = 0; i < from.size(); ++i)
        sameFold[to[i]] += from[i];
    QStringList classes;
    for (auto it = sameFold.cbegin(); it != sameFold.cend(); ++it)
        classes << QStringLiteral("\"%1\": \"[%1%2]\"").arg(it.key(), it.value());
    const QString classMap = u'{' + classes.join(QStringLiteral(", ")) + u'}';
    return {
        QStringLiteral("CREATE FUNCTION pg_temp.tavex_fold(text) RETURNS text LANGUAGE sql "
                       "IMMUTABLE STRICT AS $$ SELECT translate($1, '%1', '%2') $$")
            .arg(from, to),
        // Any other character stands for itself, in a bracket of its own.
        QStringLiteral("CREATE FUNCTION pg_temp.tavex_pattern(text) RETURNS text LANGUAGE sql "
                       "IMMUTABLE STRICT AS $$ SELECT coalesce(string_agg(coalesce("
                       "'%1'::jsonb ->> c, '[' || CASE WHEN c IN ('[', ']', '\\', '^', '-') "
                       "THEN '\\' || c ELSE c END || ']'), '' ORDER BY i), '') "
                       "FROM regexp_split_to_table(pg_temp.tavex_fold($1), '') "
                       "WITH ORDINALITY AS t(c, i) WHERE c <> '' $$")
            .arg(classMap),
        // Not STRICT, so that the server puts it inline and works out the
        // pattern once; regexp_instr gives Null for a Null all the same.
        QStringLiteral("CREATE FUNCTION pg_temp.tavex_instr(text, text) RETURNS integer "
                       "LANGUAGE sql IMMUTABLE AS "
                       "$$ SELECT regexp_instr($1, pg_temp.tavex_pattern($2)) $$"),
    };
}

} // namespace tavex::db

/*
 * Builds a small dBase kit on disk for the import tests. kCampos gives each file's field layout,
 * padrao() fills each file with rows that exercise one case each, and seguinte() derives a later
 * competence from that kit by changing two things. grava() writes one file per entry of registros
 * through EscritorDBF, with that file's fields, its writer options and, when given, a different
 * name on disk. A test can change registros, campos, opcoes or nomeNoDisco between padrao() and
 * grava() to damage, rename or drop a file.
 */
#pragma once

// A small table kit written by the tests themselves, holding the cases the
// import must get right.

#include "EscritorDBF.h"

#include <QDir>
#include <QMap>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace KitFixture {
using EscritorDBF::Campo;

// The kit files as the national system writes them: field names and widths.
inline const QMap<QString, QList<Campo>> kCampos = {
    {u"S_PA.dbf"_s, {{u"PA_CMP"_s, 'C', 6},     {u"PA_ID"_s, 'C', 9},      {u"PA_DV"_s, 'C', 1},
                     {u"PA_DC"_s, 'C', 250},    {u"PA_TOTAL"_s, 'C', 10},  {u"PA_RUB"_s, 'C', 4},
                     {u"PA_TPCC"_s, 'C', 1},    {u"PA_CPX"_s, 'C', 2},     {u"PA_CTF"_s, 'C', 2},
                     {u"PA_DOC"_s, 'C', 1},     {u"PA_IDADEMN"_s, 'C', 4}, {u"PA_IDADEMX"_s, 'C', 4},
                     {u"PA_SEXO"_s, 'C', 1},    {u"PA_QTDMAX"_s, 'C', 4},  {u"PA_LAUDO"_s, 'C', 2},
                     {u"PA_PRINC"_s, 'C', 1},   {u"PA_SECUN"_s, 'C', 1},   {u"PA_IDEBPA"_s, 'C', 1},
                     {u"PA_CNSPCN"_s, 'C', 1},  {u"PA_CNRAC"_s, 'C', 2},   {u"PA_CCMANAL"_s, 'C', 2},
                     {u"PA_ELETIVA"_s, 'C', 2}, {u"PA_APACONT"_s, 'C', 1}, {u"PA_EXIGCBO"_s, 'C', 1},
                     {u"PA_PROCCEO"_s, 'C', 2}, {u"PA_EXIGAUT"_s, 'C', 1}}},
    {u"S_CDN.dbf"_s, {{u"CDN_TB"_s, 'C', 2}, {u"CDN_IT"_s, 'C', 10}, {u"CDN_DSCR"_s, 'C', 60}}},
    {u"S_CID.dbf"_s,
     {{u"CD_COD"_s, 'C', 4},
      {u"CD_DESCR"_s, 'C', 100},
      {u"CAT"_s, 'C', 1},
      {u"SUBCAT"_s, 'C', 1},
      {u"RESTRSEXO"_s, 'C', 1},
      {u"OPC"_s, 'C', 1},
      {u"CAMPOS_RAD"_s, 'C', 3},
      {u"ESTADIO"_s, 'C', 1},
      {u"REPETE_RAD"_s, 'C', 1},
      {u"CMP_INI"_s, 'C', 6},
      {u"CMP_FIM"_s, 'C', 6}}},
    {u"S_PAPA.dbf"_s,
     {{u"PAPA_CMP"_s, 'C', 6},
      {u"PAPA_PRINC"_s, 'C', 9},
      {u"PAPA_SECUN"_s, 'C', 9},
      {u"PAPA_TRAT"_s, 'C', 1},
      {u"PAPA_QTMAX"_s, 'C', 4}}},
    {u"S_PACBO.dbf"_s, {{u"PACBO_CMP"_s, 'C', 6}, {u"PACBO_PA"_s, 'C', 9}, {u"PACBO_CBO"_s, 'C', 6}}},
    {u"S_PACID.dbf"_s,
     {{u"PACID_CMP"_s, 'C', 6},
      {u"PACID_PA"_s, 'C', 9},
      {u"PACID_CID"_s, 'C', 4},
      {u"PACID_PRIN"_s, 'C', 1}}},
    {u"S_PASRV.dbf"_s,
     {{u"PASRV_CMP"_s, 'C', 6}, {u"PASRV_PA"_s, 'C', 9}, {u"PASRV_SRV"_s, 'C', 3}, {u"PASRV_CSF"_s, 'C', 3}}},
    {u"CADMUN.dbf"_s, {{u"CODUF"_s, 'C', 2}, {u"CODMUNIC"_s, 'C', 4}, {u"NOME"_s, 'C', 60}}},
    {u"S_FXAPAC.dbf"_s, {{u"FX_INI"_s, 'C', 13}, {u"FX_FIM"_s, 'C', 13}}},
};

// A procedure record: the fields that the cases vary, the others fixed.
inline QStringList pa(const QString &id, const QString &dv, const QString &nome, const QString &total,
               const QString &cnrac, const QString &eletiva, const QString &ceo, const QString &idadeMinima)
{
    // Twenty-six values in the order of the S_PA fields in kCampos: the parameters land in PA_ID,
    // PA_DV, PA_DC, PA_TOTAL, PA_IDADEMN, PA_CNRAC, PA_ELETIVA and PA_PROCCEO, and the competence
    // is always 201503. As with every 'C' field, the writer pads short values with blanks on the
    // right and cuts long ones, so "S" in the two-byte PA_CNRAC becomes "S ".
    return {u"201503"_s, id,          dv,        nome,    total,     u"0601"_s, u"0"_s, u" 2"_s, u"  "_s,
            u"A"_s,      idadeMinima, u"9999"_s, u"I"_s,  u"  30"_s, u"01"_s,   u"S"_s, u"N"_s,  u"N"_s,
            u"S"_s,      cnrac,       u"0"_s,    eletiva, u"N"_s,    u"S"_s,    ceo,    u"N"_s};
}

// A small kit that holds the cases the import must get right.
struct KitTeste {
    // Rows per kit file name. grava() writes only the files that have a key here, so removing a
    // key leaves that file out of the kit.
    QMap<QString, QList<QStringList>> registros;
    // Starts as a copy of kCampos, so a test can change one file's layout without touching the
    // shared table.
    QMap<QString, QList<Campo>> campos = kCampos;
    // Writer options per file; a file with no entry is written with default Opcoes, because
    // value() falls back to a default-constructed one.
    QMap<QString, EscritorDBF::Opcoes> opcoes;
    // Keyed by kit name, with the disk name as the value.
    QMap<QString, QString> nomeNoDisco; // names in another case, as Windows media bring them

    static KitTeste padrao()
    {
        // The S_PA, S_CID and S_CDN rows, which hold the varied cases, come first.
        KitTeste k;
        // The rows vary the total (point, comma, all blanks), the flags (blank, one or two
        // letters, blanks on either side) and the minimum age (padded number, letters, empty).
        k.registros[u"S_PA.dbf"_s] = {
            pa(u"030101001"_s, u"3"_s, u"  consulta em saúde mental  "_s, u"0000012.34"_s, u"S"_s, u" "_s,
               u"SS"_s, u"  12"_s),
            pa(u"030101002"_s, u"1"_s, u"ACOLHIMENTO"_s, u"0000012,34"_s, u"  "_s, u"S"_s, u""_s, u"x1"_s),
            pa(u"030101003"_s, u"0"_s, u"OFICINA"_s, u"          "_s, u"SN"_s, u"S "_s, u" S"_s, u""_s),
            // The same key again: refused, the first one stays.
            pa(u"030101001"_s, u"3"_s, u"REPETIDO"_s, u"0000099.99"_s, u"S"_s, u""_s, u""_s, u""_s),
        };
        // Codes with blanks around them and accented descriptions (written in Windows-1252). Table
        // 55 has two rows, and seguinte() changes only the VERSAO one. A table "07" and a table
        // code "5," are included as well.
        k.registros[u"S_CDN.dbf"_s] = {
            {u"05"_s, u" 123 "_s, u"Ação São João"_s},
            {u"06"_s, u"123456"_s, u"Classificação"_s},
            {u"30"_s, u"11"_s, u"ALTA"_s},
            {u"31"_s, u"010"_s, u"BRASILEIRO"_s},
            {u"50"_s, u"225133"_s, u"MÉDICO PSIQUIATRA"_s},
            {u"51"_s, u"1"_s, u"BPA"_s},
            {u"53"_s, u"01"_s, u"ELETIVO"_s},
            {u"54"_s, u"01"_s, u"Branca"_s},
            {u"55"_s, u"VERSAO"_s, u"201503A"_s},
            {u"55"_s, u"OUTRO"_s, u"IGNORADO"_s},
            {u"58"_s, u"X359"_s, u"ETNIA"_s},
            {u"61"_s, u"081"_s, u"RUA"_s},
            {u"62"_s, u"01"_s, u"DEMANDA ESPONTÂNEA"_s},
            {u"63"_s, u"01"_s, u"ALTA"_s},
            {u"07"_s, u"999"_s, u"TABELA QUE NÃO SE IMPORTA"_s},
            {u"5,"_s, u"998"_s, u"CÓDIGO QUE SÓ APARECE NA LISTA"_s},
        };
        // A four-character and a three-character code, one whose CMP_FIM of 201412 comes before
        // the kit's 201503, and F200 a second time.
        k.registros[u"S_CID.dbf"_s] = {
            {u"F200"_s, u"Esquizofrenia paranóide"_s, u"N"_s, u"S"_s, u"I"_s, u" "_s, u"ABC"_s, u"N"_s,
             u"N"_s, u"200801"_s, u"999999"_s},
            {u"F20"_s, u"Esquizofrenia"_s, u"S"_s, u"N"_s, u"I"_s, u" "_s, u""_s, u"N"_s, u"N"_s, u"200801"_s,
             u"999999"_s},
            {u"F21"_s, u"Fora de vigor"_s, u"S"_s, u"N"_s, u"I"_s, u" "_s, u""_s, u"N"_s, u"N"_s, u"200801"_s,
             u"201412"_s},
            {u"F200"_s, u"Repetido"_s, u"N"_s, u"S"_s, u"I"_s, u" "_s, u""_s, u"N"_s, u"N"_s, u"200801"_s,
             u"999999"_s},
        };
        // Pairs the first two S_PA procedures.
        k.registros[u"S_PAPA.dbf"_s] = {{u"201503"_s, u"030101001"_s, u"030101002"_s, u"1"_s, u"0001"_s}};
        // Both procedures use occupation 225133, which also appears in S_CDN table 50.
        k.registros[u"S_PACBO.dbf"_s] = {{u"201503"_s, u"030101001"_s, u"225133"_s},
                                         {u"201503"_s, u"030101002"_s, u"225133"_s}};
        // Links procedure 030101001 to F200, which is a key of S_CID.
        k.registros[u"S_PACID.dbf"_s] = {{u"201503"_s, u"030101001"_s, u"F200"_s, u"S"_s}};
        k.registros[u"S_PASRV.dbf"_s] = {{u"201503"_s, u"030101001"_s, u"123"_s, u"456"_s}};
        // A name with blanks around it and a state code of 99. seguinte() adds a fourth row.
        k.registros[u"CADMUN.dbf"_s] = {{u"35"_s, u"5030"_s, u" São Paulo "_s},
                                        {u"99"_s, u"0001"_s, u"Lugar Nenhum"_s},
                                        {u"53"_s, u"0010"_s, u"Brasília"_s}};
        // A single row whose two values fill the 13-byte fields exactly.
        k.registros[u"S_FXAPAC.dbf"_s] = {{u"3515000000001"_s, u"3515000099999"_s}};
        return k;
    }

    // Another competence: other version, one more municipality.
    static KitTeste seguinte()
    {
        // Starts from padrao(), so only the version text and the extra municipality differ.
        KitTeste k = padrao();
        // Matches on the CDN_IT column only. Just one row holds VERSAO, so the other table 55 row
        // keeps "IGNORADO".
        for (QStringList &r : k.registros[u"S_CDN.dbf"_s])
            if (r[1] == u"VERSAO"_s)
                r[2] = u"201504B"_s;
        // After this CADMUN has four rows, which makes a fresh municipality for the later run.
        k.registros[u"CADMUN.dbf"_s].append({u"33"_s, u"0455"_s, u"Rio de Janeiro"_s});
        return k;
    }

    // Writes every file in registros into the folder and stops the whole run if any write fails.
    void grava(const QString &pasta) const
    {
        // Creates the folder and any missing parents; a folder that already exists is not an
        // error.
        QDir().mkpath(pasta);
        for (auto it = registros.begin(); it != registros.end(); ++it) {
            // value(key, key) falls back to the kit name when no other disk name is set.
            const QString nome = nomeNoDisco.value(it.key(), it.key());
            // An unwritten file would leave a partial kit and make later checks fail for an
            // unrelated reason, so qFatal aborts instead.
            if (!EscritorDBF::grava(pasta + u'/' + nome, campos[it.key()], it.value(),
                                    opcoes.value(it.key())))
                qFatal("cannot write the kit file");
        }
    }
};

} // namespace KitFixture

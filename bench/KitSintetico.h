/*
 * Describes synthetic DBF tables and writes them to disk. `kitSintetico(escala)` returns one
 * `ArquivoSintetico` per table: its file name, its field list looked up by that name in
 * `KitFixture::kCampos`, a record count multiplied by `escala` (except `S_CDN`, fixed at 7,000),
 * and a generator that builds record i from i alone. `gravaArquivo` then writes one such
 * description into a folder, calling the generator once per record. Records come out the same on
 * every run, with no random source. Identifiers repeat across tables through `nove`, so the same
 * procedure codes appear in `S_PA` and in the tables that reference it.
 */
#pragma once

// The synthetic table kit of realistic size the benchmarks import: each file
// is a field list and a record generator, written to disk as a stream.

#include "rules/Validacao.h"

#include "EscritorDBF.h"
#include "KitTeste.h"

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace KitSintetico
{

using EscritorDBF::Campo;
using namespace Qt::StringLiterals;

inline const QString kCmpt = u"201503"_s;

// Nine-digit identifier offset by 30,000,000 and zero-padded, e.g. n = 5 gives 30000005, padded to
// "030000005"; the same n gives the same code in every table.
inline QString nove(int n)
{
    return QString::number(30000000 + n).rightJustified(9, u'0');
}

// Letter from the thousands (mod 26) and a three-digit remainder, e.g. n = 1234 gives 'B' and
// "234", so "B234"; the codes repeat every 26,000 values of n.
inline QString codigoCID(int n)
{
    return QChar(u'A' + (n / 1000) % 26) + QString::number(n % 1000).rightJustified(3, u'0');
}

// One list of the general code file: its table code, how many items it has, and the width its item
// number is zero-padded to.
struct ListaCDN {
    const char *tabela;
    int quantidade;
    int largura;
};
// 7,000 records, as a real general code file has.
inline const ListaCDN kListas[] = {{"05", 170, 3},  {"06", 620, 6}, {"30", 20, 2}, {"31", 300, 3},
                                   {"50", 4250, 6}, {"51", 16, 1},  {"53", 6, 2},  {"54", 5, 2},
                                   {"58", 473, 4},  {"61", 420, 3}, {"62", 6, 2},  {"63", 5, 2},
                                   {"07", 708, 3}};

// The generator must return one string per entry of `campos`, in the same order, because
// `gravaArquivo` indexes the record by field position.
struct ArquivoSintetico {
    QString nome;
    QList<Campo> campos;
    int registros;
    std::function<QStringList(int)> registro; // record i, 0-based
};

// `escala` multiplies every count except `S_CDN`'s; the generators do not depend on it, so a
// larger scale only adds records past the same first ones.
inline QList<ArquivoSintetico> kitSintetico(int escala)
{
    auto n = [&](int base) { return base * escala; };
    QList<ArquivoSintetico> k;
    k.append({u"S_PA.dbf"_s, KitFixture::kCampos.value(u"S_PA.dbf"_s), n(5000), [](int i) {
                  const QString id = nove(i);
                  return QStringList{kCmpt,
                                     id,
                                     DigitoModulo11(id),
                                     u"ATENDIMENTO EM SAÚDE MENTAL NÚMERO %1 COM AÇÃO TERAPÊUTICA"_s.arg(i),
                                     QString::number(1234 + i).rightJustified(10, u'0'),
                                     u"0601"_s,
                                     u"0"_s,
                                     u"2"_s,
                                     u"00"_s,
                                     u"A"_s,
                                     u"0"_s,
                                     u"130"_s,
                                     u"I"_s,
                                     u"30"_s,
                                     u"00"_s,
                                     u"S"_s,
                                     u"S"_s,
                                     u"N"_s,
                                     u"S"_s,
                                     u"N"_s,
                                     u"00"_s,
                                     u"N"_s,
                                     u"N"_s,
                                     u"S"_s,
                                     u"N"_s,
                                     u"N"_s};
              }});
    // Fixed at 6,999 list items, the sum of every `quantidade` in `kListas`, plus one version
    // record, whatever the scale.
    k.append({u"S_CDN.dbf"_s, KitFixture::kCampos.value(u"S_CDN.dbf"_s),
              // The lists, then the version: 7,000 records in all.
              6999 + 1, [](int i) {
                  if (i == 6999)
                      return QStringList{u"55"_s, u"VERSAO"_s, kCmpt + u'A'};
                  // Walks the lists, subtracting each count until i falls inside one, e.g. i =
                  // 800: 800 − 170 = 630, then 630 − 620 = 10, which is below 20, giving table
                  // "30", item "10".
                  for (const ListaCDN &l : kListas) {
                      if (i < l.quantidade)
                          return QStringList{QString::fromLatin1(l.tabela),
                                             QString::number(i).rightJustified(l.largura, u'0'),
                                             u"DESCRIÇÃO DO ITEM %1 DA TABELA %2"_s.arg(i).arg(
                                                 QString::fromLatin1(l.tabela))};
                      i -= l.quantidade;
                  }
                  // Returned only for an index past the lists' total, which the count of 7,000
                  // never produces.
                  return QStringList{u"99"_s, u"X"_s, u"X"_s};
              }});
    k.append({u"S_CID.dbf"_s, KitFixture::kCampos.value(u"S_CID.dbf"_s), n(14000), [](int i) {
                  // One in ten is no longer in force.
                  return QStringList{codigoCID(i),
                                     u"Diagnóstico número %1 da classificação"_s.arg(i),
                                     u"N"_s,
                                     u"S"_s,
                                     u"I"_s,
                                     u" "_s,
                                     u"   "_s,
                                     u"N"_s,
                                     u"N"_s,
                                     u"200801"_s,
                                     i % 10 == 9 ? u"201412"_s : u"999999"_s};
              }});
    // Thirty consecutive records share one procedure (i / 30), and the second identifier cycles
    // through 5,000 values, e.g. i = 31 gives nove(1) and nove(31).
    k.append({u"S_PAPA.dbf"_s, KitFixture::kCampos.value(u"S_PAPA.dbf"_s), n(150000), [](int i) {
                  return QStringList{kCmpt, nove(i / 30), nove(i % 5000), u"1"_s, u"0001"_s};
              }});
    // Sixty occupation codes per procedure, 225100 to 225159.
    k.append({u"S_PACBO.dbf"_s, KitFixture::kCampos.value(u"S_PACBO.dbf"_s), n(300000), [](int i) {
                  return QStringList{kCmpt, nove(i / 60), QString::number(225100 + i % 60)};
              }});
    // Sixty classification codes per procedure, codigoCID(0..59), that is A000 to A059.
    k.append({u"S_PACID.dbf"_s, KitFixture::kCampos.value(u"S_PACID.dbf"_s), n(300000), [](int i) {
                  return QStringList{kCmpt, nove(i / 60), codigoCID(i % 60), u"S"_s};
              }});
    // Eight service codes per procedure, "100" to "107".
    k.append({u"S_PASRV.dbf"_s, KitFixture::kCampos.value(u"S_PASRV.dbf"_s), n(40000), [](int i) {
                  return QStringList{kCmpt, nove(i / 8), u"10"_s + QString::number(i % 8), u"001"_s};
              }});
    k.append({u"CADMUN.dbf"_s, KitFixture::kCampos.value(u"CADMUN.dbf"_s), n(5600), [](int i) {
                  // Twenty-seven state codes, chosen by i mod 27.
                  static const char *const ufs[] = {"11", "12", "13", "14", "15", "16", "17", "21", "22",
                                                    "23", "24", "25", "26", "27", "28", "29", "31", "32",
                                                    "33", "35", "41", "42", "43", "50", "51", "52", "53"};
                  return QStringList{QString::fromLatin1(ufs[i % 27]),
                                     QString::number(i).rightJustified(4, u'0'),
                                     u"Município de São João número %1"_s.arg(i)};
              }});
    // Consecutive ranges of 100,000 codes, e.g. i = 1 gives 3515000100000 to 3515000199999; the
    // 64-bit constants keep the products from overflowing int.
    k.append({u"S_FXAPAC.dbf"_s, KitFixture::kCampos.value(u"S_FXAPAC.dbf"_s), n(500), [](int i) {
                  return QStringList{QString::number(3515000000000LL + i * 100000LL),
                                     QString::number(3515000000000LL + i * 100000LL + 99999)};
              }});
    return k;
}

// Written as a stream, so that writing the kit costs no memory worth
// mentioning next to the import.
inline bool gravaArquivo(const QString &pasta, const ArquivoSintetico &a)
{
    // The header is built with the final record count but with no records, so the records can be
    // appended afterwards without ever holding them all in memory.
    EscritorDBF::Opcoes o;
    o.numeroRegistros = a.registros;
    QByteArray cabecalho = EscritorDBF::monta(a.campos, {}, o);
    cabecalho.chop(1); // the end-of-file mark goes after the records
    QFile f(pasta + u'/' + a.nome);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.write(cabecalho);
    QByteArray bloco;
    for (int i = 0; i < a.registros; ++i) {
        const QStringList r = a.registro(i);
        // Each record starts with its deletion flag; a space marks it as not deleted.
        bloco += ' ';
        for (int k = 0; k < a.campos.size(); ++k)
            bloco += EscritorDBF::valor(a.campos[k], r[k]);
        // Flushes past 1 MiB, so memory stays at about one block whatever the record count.
        if (bloco.size() > (1 << 20)) {
            f.write(bloco);
            bloco.clear();
        }
    }
    // The end-of-file byte goes at the end of the last block; the result reports whether that last
    // write was complete.
    bloco += '\x1A';
    return f.write(bloco) == bloco.size();
}

} // namespace KitSintetico

#pragma once

#include <QByteArray>
#include <QString>

// Pure helpers shared by every window and batch job: padding, scrambling,
// accents, values, dates and competences, state codes. None of them throws
// or touches the database: text that cannot be converted gives "", false
// or 0. The database helpers live with the data module (data/UDMJUVO.h).

// Text
bool SoDigitos(QStringView texto); // false for an empty text
QString CompletaEsquerda(const QString &texto, int largura, const QString &preenchimento);
QString CompletaDireita(const QString &texto, int largura, const QString &preenchimento);
QString ZerosAEsquerda(int largura, const QString &texto);
QString FormataInteiro(qint64 valor, int digitos);
QString RetiraMascara(const QString &texto);
QString RetiraAcentos(const QString &texto);
QString MaiusculaSemAcento(const QString &texto);
QString AparaTexto(const QString &texto);
bool TextoVazio(const QString &texto);
double TextoParaValor(const QString &texto);

// Scrambling of stored control values, passwords and file check fields.
// They work on the Windows-1252 bytes of the text; the byte forms are for
// callers that already hold bytes.
QByteArray EmbaralhaBytes(const QByteArray &bytes);
QByteArray DesembaralhaBytes(const QByteArray &bytes);
QString Embaralha(const QString &texto);
QString Desembaralha(const QString &texto);
QString CalculaControle(const QString &texto);

// State codes and closing reason
QString UFDoCodigoIBGE(const QString &codigo);
QString CodigoIBGEDaUF(const QString &uf);
QString EncerramentoPorDestino(const QString &destino);

// Dates (texts) and competences (YYYYMM unless said otherwise)
bool MesValido(const QString &mes);
bool AnoValido(const QString &ano);
bool DiaValido(int mes, int dia, int ano);
bool DataValida(const QString &data);
bool DataNaoPosterior(const QString &data1, const QString &data2);
QString DataDMAParaAMD(const QString &data);
QString DataAMDParaDMA(const QString &data);
QString ConverteData(const QString &data, const QString &ordem, bool comBarras);
QString ConverteCompetencia(const QString &competencia, const QString &ordem, bool comBarra);
bool CompetenciaValida(const QString &competencia, const QString &ordem);
QString SomaMesesCompetencia(const QString &competencia, int meses);

// Main-window display of a competence: "JAN" ... "DEZ", and "MMM/YYYY"
// ("XXX/XXXX" when the competence holds no valid month).
QString AbreviaturaMes(int mes);
QString CompetenciaExibida(const QString &competencia);

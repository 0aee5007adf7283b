/*
 * Holds the fixed table of search-window definitions, built once on first use, and turns a chosen
 * search option plus typed text into a query. FiltroLocalizacao makes the condition and parameters
 * from the text. FiltroEntre may narrow it to the keys an earlier, shorter search found.
 * MontaConsultaLocaliza joins base, condition, order and competence into a ConsultaLocaliza.
 * AbreListaLocaliza runs that into a model and fetches the first packet of rows, and ValorExibido
 * formats each cell shown.
 */
#include "data/Localizacoes.h"

#include "data/Banco.h"
#include "data/UDMJUVO.h"
#include "util/UFuncoes.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

#include <climits>

using namespace Qt::StringLiterals;

namespace
{

const QString kCodigo = u"CÓDIGO"_s;
const QString kDescricao = u"DESCRIÇÃO"_s;

// A national code list: code and description, searched and ordered by
// either, the description first.
DefinicaoLocaliza listaDeCodigos(MembroLocaliza membro, const QString &nome, const QString &titulo,
                                 const QString &sqlBase, const QString &tabela, int larguraCodigo,
                                 const QString &textoDescricao = u"DESCRICAO"_s)
{
    // Example: tabela ETNIA gives the columns CO_ETNIA and DS_ETNIA.
    const QString codigo = u"CO_"_s + tabela;
    const QString descricao = u"DS_"_s + tabela;
    DefinicaoLocaliza d;
    d.membro = membro;
    d.nome = nome;
    d.titulo = titulo;
    d.sqlBase = sqlBase;
    d.colunas = {{codigo, kCodigo, larguraCodigo}, {descricao, kDescricao}};
    // Each option holds its name, the column it searches and the column it orders by; here both
    // columns are the same.
    d.opcoes = {{u"CODIGO"_s, codigo, codigo}, {textoDescricao, descricao, descricao}};
    // Index 1 is the description option, so these lists open searching by description.
    d.opcaoInicial = 1;
    return d;
}

QList<DefinicaoLocaliza> criaLocalizacoes()
{
    using M = MembroLocaliza;
    QList<DefinicaoLocaliza> l;

    l << listaDeCodigos(M::Logradouro, u"TFrmLocalizaLogradouro"_s, u"Localiza Logradouro"_s,
                        u"select * from TB_TIPO_LOGRADOURO"_s, u"TIPO_LOGRADOURO"_s, 3);

    {
        DefinicaoLocaliza d;
        d.membro = M::Cbo;
        d.nome = u"TFrmLocalizaCbo"_s;
        d.titulo = u"Localizar CBO"_s;
        d.sqlBase = u"select * from TB_CBO"_s;
        d.colunas = {{u"CO_CBO"_s, u"CBO"_s, 6}, {u"DS_CBO"_s, kDescricao}};
        d.opcoes = {{u"CBO"_s, u"CO_CBO"_s, u"CO_CBO"_s}, {u"NOME"_s, u"DS_CBO"_s, u"DS_CBO"_s}};
        d.opcaoInicial = 1;
        l << d;
    }
    {
        DefinicaoLocaliza d;
        d.membro = M::Procedimento;
        d.nome = u"TFrmLocalizaProcedimento"_s;
        d.titulo = u"Localiza Procedimento"_s;
        // Only procedures of the current competence that the attendance
        // form may record.
        d.sqlBase = u"select distinct * from TB_PROCEDIMENTO where DT_CMPT = :CMPT and TP_DOCUMENTO = 'A'"_s;
        // The base already carries a WHERE; MontaConsultaLocaliza passes this on to
        // TDMJUVO::MontaConsulta.
        d.baseComCondicao = true;
        // Makes MontaConsultaLocaliza bind the competence it is given to the :CMPT of the base.
        d.usaCompetencia = true;
        d.colunas = {{u"CO_PROCEDIMENTO"_s, kCodigo, 10}, {u"NO_PROCEDIMENTO"_s, u"NOME DO PROCEDIMENTO"_s}};
        d.opcoes = {{u"CODIGO"_s, u"CO_PROCEDIMENTO"_s, u"CO_PROCEDIMENTO"_s},
                    {u"NOME"_s, u"NO_PROCEDIMENTO"_s, u"NO_PROCEDIMENTO"_s}};
        d.opcaoInicial = 1;
        // AbreListaLocaliza keeps fetching until at least 3000 rows are in the model or the result
        // ends.
        d.pacote = 3000;
        l << d;
    }

    l << listaDeCodigos(M::OrigemPSI, u"TFrmLocalizaOrigemPSI"_s, u"Localiza Origem"_s,
                        u"select * from TB_ORIGEM_PSI"_s, u"ORIGEM_PSI"_s, 2);
    l << listaDeCodigos(M::DestinoPSI, u"TFrmLocalizaDestinoPSI"_s, u"Localiza Destino"_s,
                        u"select * from TB_DESTINO_PSI"_s, u"DESTINO_PSI"_s, 2);
    {
        // A handful of rows: fetched whole.
        DefinicaoLocaliza d = listaDeCodigos(M::RacaCor, u"TFrmLocalizaRacaCor"_s, u"Localiza Raça/Cor"_s,
                                             u"SELECT * FROM TB_RACA_COR"_s, u"RACA_COR"_s, 2, u"DESCRIÇÃO"_s);
        // A packet of 0 makes AbreListaLocaliza fetch until nothing more is left.
        d.pacote = 0;
        l << d;
    }
    l << listaDeCodigos(M::Etnia, u"TFrmLocalizaEtnia"_s, u"Localiza Etnia"_s, u"select * from TB_ETNIA"_s,
                        u"ETNIA"_s, 4);
    l << listaDeCodigos(M::Nacionalidade, u"TFrmLocalizaNacionalidade"_s, u"Localiza Nacionalidade"_s,
                        u"select * from TB_NACIONALIDADE"_s, u"NACIONALIDADE"_s, 3);
    {
        DefinicaoLocaliza d;
        d.membro = M::CID;
        d.nome = u"TFrmLocalizaCID"_s;
        d.titulo = u"Localizar CID"_s;
        d.sqlBase = u"SELECT * FROM TB_CID"_s;
        d.colunas = {{u"CO_CID"_s, u"CID"_s, 4},
                     {u"NO_CID"_s, u"Nome do CID"_s},
                     {u"ST_CATEGORIA"_s, u"PRINCIPAL"_s, 3, ExibicaoColuna::SimNao}};
        d.opcoes = {{u"CODIGO"_s, u"CO_CID"_s, u"CO_CID"_s}, {u"NOME"_s, u"NO_CID"_s, u"NO_CID"_s}};
        d.opcaoInicial = 1;
        l << d;
    }
    {
        DefinicaoLocaliza d;
        d.membro = M::CEP;
        d.nome = u"TFrmLocalizaCEP"_s;
        d.titulo = u"Localiza CEP"_s;
        d.sqlBase =
            u"SELECT C.CO_CEP, M.* FROM TB_CEP C, TB_MUNICIPIO M WHERE C.CO_MUNICIPIO = M.CO_MUNICIPIO"_s;
        d.baseComCondicao = true;
        d.colunas = {{u"CO_CEP"_s, u"CEP"_s, 8},
                     {u"CO_MUNICIPIO"_s, u"IBGE"_s, 6},
                     {u"NO_MUNICIPIO"_s, u"Nome do Município"_s},
                     {u"SG_UF"_s, u"UF"_s, 2}};
        // Always by municipality name: the name index then hands the first
        // rows over without sorting the million postal codes.
        const QString ordem = u"M.NO_MUNICIPIO"_s;
        OpcaoLocaliza cep{u"CEP"_s, u"C.CO_CEP"_s, ordem};
        // semIndice is copied into the filter for CONTAINING searches. With 8 code digits, a typed
        // 01310-100 becomes 01310100 and is searched with C.CO_CEP = :P.
        cep.semIndice = true;
        cep.digitosCodigo = 8;
        d.opcoes = {
            cep, {u"MUNICIPIO"_s, u"M.NO_MUNICIPIO"_s, ordem}, {u"IBGE"_s, u"M.CO_MUNICIPIO"_s, ordem}};
        // Opens on the MUNICIPIO option.
        d.opcaoInicial = 1;
        d.pacote = 300;
        l << d;
    }
    {
        DefinicaoLocaliza d;
        d.membro = M::Profissional;
        d.nome = u"TFrmLocalizaProfissional"_s;
        d.titulo = u"Localiza Profissional"_s;
        // BancoDaLocalizacao reads this definition from BDJUVO; any other value of banco goes to
        // BDJUVOTAB.
        d.banco = BancoLocaliza::Producao;
        d.sqlBase = u"select * from TB_PROFISSIONAL"_s;
        // ZerosVazio shows an identifier made only of zeros as an empty cell.
        d.colunas = {{u"NU_CNS"_s, u"CNS"_s, 15, ExibicaoColuna::ZerosVazio},
                     {u"NU_CPF"_s, u"CPF"_s, 11, ExibicaoColuna::ZerosVazio},
                     {u"NO_PROFISSIONAL"_s, u"Nome do Profissional"_s}};
        d.opcoes = {{u"CPF"_s, u"NU_CPF"_s, u"NU_CPF"_s},
                    {u"NOME"_s, u"NO_PROFISSIONAL"_s, u"NO_PROFISSIONAL"_s},
                    {u"CNS"_s, u"NU_CNS"_s, u"NU_CNS"_s}};
        d.opcaoInicial = 1;
        l << d;
    }

    l << listaDeCodigos(M::CaraterAtendimento, u"TFrmLocalizaCaraterAtendimento"_s,
                        u"Localiza Caráter de Atendimento"_s, u"select * from TB_CARATER_ATENDIMENTO"_s,
                        u"CARATER_ATENDIMENTO"_s, 2);
    l << listaDeCodigos(M::Servico, u"TFrmLocalizaServico"_s, u"Localiza Serviço"_s,
                        u"select * from TB_SERVICO"_s, u"SERVICO"_s, 3);
    {
        DefinicaoLocaliza d;
        d.membro = M::ServicoClassificacao;
        d.nome = u"TFrmLocalizaServicoClassificacao"_s;
        d.titulo = u"Localiza Serviço/Classificação"_s;
        d.sqlBase = u"select * from TB_SERVICO_CLASSIFICACAO"_s;
        d.colunas = {{u"CO_SERVICO"_s, u"SERVIÇO"_s, 3},
                     {u"CO_CLASSIFICACAO"_s, u"CLASSIFICAÇÃO"_s, 3},
                     {u"DS_SERVICO_CLASSIFICACAO"_s, kDescricao}};
        d.opcoes = {{u"SERVICO"_s, u"CO_SERVICO"_s, u"CO_SERVICO"_s},
                    {u"CLASSIFICACAO"_s, u"CO_CLASSIFICACAO"_s, u"CO_CLASSIFICACAO"_s},
                    {u"DESCRICAO"_s, u"DS_SERVICO_CLASSIFICACAO"_s, u"DS_SERVICO_CLASSIFICACAO"_s}};
        // Index 2: opens on the description option, the third of three.
        d.opcaoInicial = 2;
        l << d;
    }
    l << listaDeCodigos(M::Encerramento, u"TFrmLocalizaEncerramento"_s, u"Localiza Motivo do Encerramento"_s,
                        u"select * from TB_ENCERRAMENTO"_s, u"ENCERRAMENTO"_s, 2);
    {
        DefinicaoLocaliza d;
        d.membro = M::Equipe;
        d.nome = u"TFrmLocalizaEquipe"_s;
        d.titulo = u"Localiza Equipes"_s;
        d.sqlBase = u"select * from TB_EQUIPE"_s;
        d.colunas = {{u"CO_MUNICIPIO"_s, u"Município"_s, 6},  {u"CO_CNES"_s, u"CNES"_s, 7},
                     {u"SQ_EQUIPE"_s, u"Equipe"_s, 8},        {u"CO_INE"_s, u"INE"_s, 10},
                     {u"NO_EQUIPE"_s, u"Nome da Equipe"_s},   {u"TP_EQUIPE"_s, u"Tipo"_s, 2},
                     {u"DT_INICIAL"_s, u"Data Inicial"_s, 10}, {u"DT_FINAL"_s, u"Data Final"_s, 10}};
        d.opcoes = {{u"CODIGO"_s, u"CO_INE"_s, u"CO_INE"_s}, {u"NOME"_s, u"NO_EQUIPE"_s, u"NO_EQUIPE"_s}};
        d.opcaoInicial = 1;
        l << d;
    }
    {
        // The patient registry, read by the attendance form to pick a
        // patient; the identifiers' zero fillers shown empty.
        DefinicaoLocaliza d;
        d.membro = M::Paciente;
        d.nome = u"TFrmLocalizaPaciente"_s;
        d.titulo = u"Localiza Paciente"_s;
        d.banco = BancoLocaliza::Producao;
        d.sqlBase = u"SELECT * FROM TB_PACIENTE"_s;
        d.colunas = {{u"NU_CPF"_s, u"CPF"_s, 11, ExibicaoColuna::ZerosVazio},
                     {u"NU_CNS"_s, u"CNS"_s, 15, ExibicaoColuna::ZerosVazio},
                     {u"NO_PACIENTE"_s, u"Nome do Paciente"_s},
                     {u"NU_PRONTUARIO"_s, u"PRONTUÁRIO"_s, 10, ExibicaoColuna::ZerosVazio},
                     {u"NO_PACIENTE_MAE"_s, u"Nome da Mãe"_s, 40},
                     {u"ST_SEM_CPF_REG_CIVIL"_s, u"SEM CPF/REG CIVIL"_s, 1}};
        // A whole CPF or CNS goes straight to its row through the index.
        OpcaoLocaliza cpf{u"CPF"_s, u"NU_CPF"_s, u"NU_CPF"_s};
        cpf.digitosCodigo = 11;
        // Four or more digits, not all zeros, mark the CONTAINING filter as poucasLinhas.
        // MontaConsultaLocaliza then extends its order with ", 1".
        cpf.digitosPoucos = 4;
        OpcaoLocaliza cns{u"CNS"_s, u"NU_CNS"_s, u"NU_CNS"_s};
        cns.digitosCodigo = 15;
        cns.digitosPoucos = 4;
        OpcaoLocaliza prontuario{u"PRONTUARIO"_s, u"NU_PRONTUARIO"_s, u"NU_PRONTUARIO"_s};
        // Passed on to the filter's semIndice when the record number is searched with CONTAINING.
        prontuario.semIndice = true;
        d.opcoes = {cpf, cns, {u"NOME"_s, u"NO_PACIENTE"_s, u"NO_PACIENTE"_s}, prontuario};
        // Opens on NOME, the third option.
        d.opcaoInicial = 2;
        d.larguraJanela = 1300;
        // Having a key lets FiltroEntre narrow a longer text to the rows that the shorter text
        // found.
        d.chave = u"SQ_PACIENTE"_s;
        l << d;
    }
    return l;
}

// Only ASCII 0 to 9 count as digits, and an empty text counts as all digits. Callers only pass
// texts they have already checked to be non-empty.
bool soDigitos(const QString &texto)
{
    for (QChar c : texto)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

const QList<DefinicaoLocaliza> &Localizacoes()
{
    // A function-local static, so the list is built once, on the first call.
    static const QList<DefinicaoLocaliza> lista = criaLocalizacoes();
    return lista;
}

const DefinicaoLocaliza &Localizacao(MembroLocaliza membro)
{
    for (const DefinicaoLocaliza &d : Localizacoes())
        if (d.membro == membro)
            return d;
    // Falls back to the first definition when no entry matches.
    return Localizacoes().first(); // every member has its row
}

const DefinicaoLocaliza *LocalizacaoPorNome(const QString &nome)
{
    // Names are matched case-insensitively; nullptr when none matches.
    for (const DefinicaoLocaliza &d : Localizacoes())
        if (d.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

FiltroLocaliza FiltroLocalizacao(const DefinicaoLocaliza &definicao, int opcao, const QString &texto)
{
    FiltroLocaliza f;
    // The text is trimmed, upper-cased, passed through MaiusculaSemAcento and cut to
    // TamanhoMaximoProcura characters.
    const QString procurado = MaiusculaSemAcento(texto.trimmed().toUpper()).left(TamanhoMaximoProcura);
    // An empty text or an option out of range gives a filter with no condition and no option.
    if (procurado.isEmpty() || opcao < 0 || opcao >= definicao.opcoes.size())
        return f;
    const OpcaoLocaliza &o = definicao.opcoes.at(opcao);
    f.opcao = opcao;
    f.parametros.insert(u"P"_s, procurado);
    if (o.digitosCodigo > 0) {
        // The code is stored without its mask.
        const QString codigo = QString(procurado).remove(u'-').remove(u'.');
        if (codigo.size() == o.digitosCodigo && soDigitos(codigo)) {
            f.condicao = o.colunaBusca + u" = :P"_s;
            f.parametros.insert(u"P"_s, codigo);
            return f;
        }
    }
    // Bound at the column's width, a longer text would be cut and then
    // found where it is not.
    f.condicao = o.colunaBusca + u" CONTAINING CAST(:P AS VARCHAR(%1))"_s.arg(TamanhoMaximoProcura);
    // Only the CONTAINING path takes the option's semIndice; the exact-code path above returns
    // without it.
    f.semIndice = o.semIndice;
    // Zeros alone are no such run: they find every zero filler.
    f.poucasLinhas = o.digitosPoucos > 0 && procurado.size() >= o.digitosPoucos && soDigitos(procurado) &&
                     procurado.count(u'0') != procurado.size();
    return f;
}

FiltroLocaliza FiltroEntre(const DefinicaoLocaliza &definicao, const FiltroLocaliza &novo,
                           const FiltroLocaliza &anterior, const QVariantList &chavesAnteriores)
{
    const QString texto = novo.parametros.value(u"P"_s).toString();
    const QString textoAnterior = anterior.parametros.value(u"P"_s).toString();
    // Narrowing applies only when there is a key, both filters have a condition, the option is the
    // same, the new text contains the old one, and at most MaximoLinhasEntre keys were found
    // before. Example: SILV and then SILVA on NOME.
    if (definicao.chave.isEmpty() || novo.condicao.isEmpty() || anterior.condicao.isEmpty() ||
        novo.opcao != anterior.opcao || textoAnterior.isEmpty() || !texto.contains(textoAnterior) ||
        chavesAnteriores.size() > MaximoLinhasEntre)
        return novo;
    FiltroLocaliza f = novo;
    if (chavesAnteriores.isEmpty()) {
        // Nothing before, nothing now; the key is never null.
        f.condicao += u" AND "_s + definicao.chave + u" IS NULL"_s;
    } else {
        QStringList marcadores;
        for (int i = 0; i < chavesAnteriores.size(); ++i) {
            // One marker per earlier key, :K0, :K1 and so on, each bound to that key's value.
            marcadores << u":K%1"_s.arg(i);
            f.parametros.insert(u"K%1"_s.arg(i), chavesAnteriores.at(i));
        }
        f.condicao += u" AND "_s + definicao.chave + u" IN ("_s + marcadores.join(u", "_s) + u')';
    }
    // A handful of rows by key: neither a wait nor an index walk.
    f.semIndice = false;
    // Marks the result as a few rows, as FiltroLocalizacao does for a long digit run.
    f.poucasLinhas = true;
    return f;
}

ConsultaLocaliza MontaConsultaLocaliza(const DefinicaoLocaliza &definicao, const QString &base,
                                       const FiltroLocaliza &filtro, const QString &ordem,
                                       const QString &competencia)
{
    ConsultaLocaliza c;
    // For a few-row filter with an order, the order gains a second term, the first column by
    // position: NO_PACIENTE becomes NO_PACIENTE, 1.
    c.sql = TDMJUVO::MontaConsulta(base, filtro.condicao,
                                   filtro.poucasLinhas && !ordem.isEmpty() ? ordem + u", 1"_s : ordem,
                                   definicao.baseComCondicao);
    c.parametros = filtro.parametros;
    // CMPT is bound only for definitions whose base has :CMPT; the others leave it out.
    if (definicao.usaCompetencia)
        c.parametros.insert(u"CMPT"_s, competencia);
    return c;
}

ConsultaLocaliza ConsultaLocalizacao(const DefinicaoLocaliza &definicao, int opcao, const QString &texto,
                                     const QString &competencia)
{
    // An option out of range has no order, and FiltroLocalizacao also gives it no condition.
    const QString ordem =
        opcao >= 0 && opcao < definicao.opcoes.size() ? definicao.opcoes.at(opcao).ordem : QString();
    return MontaConsultaLocaliza(definicao, definicao.sqlBase, FiltroLocalizacao(definicao, opcao, texto),
                                 ordem, competencia);
}

Banco &BancoDaLocalizacao(const DefinicaoLocaliza &definicao)
{
    // Producao reads from BDJUVO; any other value reads from BDJUVOTAB.
    return definicao.banco == BancoLocaliza::Producao ? DMJUVO->BDJUVO : DMJUVO->BDJUVOTAB;
}

void AbreListaLocaliza(QSqlQueryModel &lista, Banco &banco, const ConsultaLocaliza &consulta, int pacote)
{
    lista.setQuery(ExecutaParaLista(banco, consulta.sql, consulta.parametros));
    // Qt fetches 255 rows at a time: as many of those as the packet needs.
    const int primeiro = pacote > 0 ? pacote : INT_MAX;
    while (lista.rowCount() < primeiro && lista.canFetchMore())
        lista.fetchMore();
}

QVariant ValorExibido(const ColunaLocaliza &coluna, const QVariant &valor)
{
    switch (coluna.exibicao) {
    case ExibicaoColuna::SimNao: {
        // Surrounding spaces are ignored, so "S " is also shown as SIM.
        const QString s = valor.toString().trimmed();
        if (s == u"S")
            return u"SIM"_s;
        if (s == u"N")
            return u"NÃO"_s;
        return valor;
    }
    case ExibicaoColuna::ZerosVazio: {
        const QString s = valor.toString().trimmed();
        // Example: 000 becomes an empty cell, while 0120 and an empty value are returned
        // unchanged.
        if (!s.isEmpty() && s.count(u'0') == s.size())
            return QString();
        return valor;
    }
    case ExibicaoColuna::Valor:
        // Plain values fall through and are returned as they are.
        break;
    }
    return valor;
}

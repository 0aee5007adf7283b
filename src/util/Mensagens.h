#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Every message box of the system goes through this service, so that the
// windows show a real box, the command-line tool prints the same text and
// tests record the boxes and answer them from a script.

enum class Icone { Nenhum, Aviso, Erro, Informacao, Pergunta };
enum class Botoes { Ok, OkCancelar, SimNao };
enum class Resposta { Ok, Cancelar, Sim, Nao };

struct Mensagem {
    QString titulo;
    QString texto; // lines separated by '\n'
    Icone icone = Icone::Nenhum;
    Botoes botoes = Botoes::Ok;
    Resposta padrao = Resposta::Ok;
};

class ServicoMensagens
{
public:
    virtual ~ServicoMensagens() = default;
    virtual Resposta mostra(const Mensagem &mensagem) = 0;
    // The error list of a registration that could not be saved: one line
    // per failed item, in the order of the checks.
    virtual void mostraErros(const QStringList &linhas) = 0;
};

// The service in use; a terminal one until the program installs another.
ServicoMensagens &Mensagens();
void DefineServicoMensagens(ServicoMensagens *servico);

// The usual boxes of the system.
QString Linhas(const QStringList &linhas);
Resposta MostraMensagem(const QString &titulo, const QString &texto, Icone icone = Icone::Nenhum,
                        Botoes botoes = Botoes::Ok, Resposta padrao = Resposta::Ok);
void Aviso(const QString &texto);   // "AVISO", warning icon
void Erro(const QString &texto);    // "ERRO", error icon
void Sucesso(const QString &texto); // "SUCESSO", information icon
bool PerguntaSimNao(const QString &titulo, const QString &texto, Resposta padrao = Resposta::Sim);
// Shows the error list when it holds a line; true when it did (the save is
// then abandoned).
bool MostraErros(const QStringList &linhas);

// Prints each box on standard error (standard output for "SUCESSO") and
// answers questions with their default, or with a fixed answer if given.
class MensagensTerminal : public ServicoMensagens
{
public:
    Resposta mostra(const Mensagem &mensagem) override;
    void mostraErros(const QStringList &linhas) override;
    bool respondeSim = false;
    bool respostaFixa = false;
};

// Records every box and answers from a queue of scripted answers (the
// default answer when the queue is empty). Used by tests.
class MensagensGravadas : public ServicoMensagens
{
public:
    Resposta mostra(const Mensagem &mensagem) override;
    void mostraErros(const QStringList &linhas) override;
    QList<Mensagem> mostradas;
    QList<QStringList> listasDeErros;
    QList<Resposta> respostas;
    QStringList textos() const;
    void limpa()
    {
        mostradas.clear();
        listasDeErros.clear();
    }
};

// Installs a service for the lifetime of the object, restoring the previous.
class UsaServicoMensagens
{
public:
    explicit UsaServicoMensagens(ServicoMensagens *servico);
    ~UsaServicoMensagens();
    UsaServicoMensagens(const UsaServicoMensagens &) = delete;
    UsaServicoMensagens &operator=(const UsaServicoMensagens &) = delete;

private:
    ServicoMensagens *anterior;
};

/*
 * Sets up table views with shared display rules. PreparaGrade fixes selection, editing and
 * colours, and installs one DelegadoGrade per grid; the other functions find that delegate again
 * by casting the grid's item delegate. The delegate formats dates and date-times, and it blanks
 * all-zero values in the columns that MostraZerosComoVazio registers. TextoExibido reads through
 * the same delegate, so callers get the text the cell shows. DimensionaColunas applies the
 * character widths at once and again whenever the header's section count changes.
 */
#include "ui/Grades.h"

#include <QDate>
#include <QDateTime>
#include <QHeaderView>
#include <QPointer>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace
{

class DelegadoGrade : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSet<int> colunasDeZeros;

    // Runs the same initStyleOption that painting uses, so the returned text carries the date
    // format and the zero blanking.
    QString texto(const QModelIndex &indice) const
    {
        QStyleOptionViewItem opcao;
        initStyleOption(&opcao, indice);
        return opcao.text;
    }

protected:
    void initStyleOption(QStyleOptionViewItem *opcao, const QModelIndex &indice) const override
    {
        QStyledItemDelegate::initStyleOption(opcao, indice);
        const QVariant valor = indice.data(Qt::DisplayRole);
        switch (valor.typeId()) {
        case QMetaType::QDate:
            opcao->text = valor.toDate().toString(u"dd/MM/yyyy"_s);
            return;
        case QMetaType::QDateTime:
            opcao->text = valor.toDateTime().toString(u"dd/MM/yyyy hh:mm:ss"_s);
            return;
        default:
            break;
        }
        // Only values that are not dates reach here. Example: a 15-character run of zeros counts
        // 15 zeros in 15 characters and is blanked, and so is a lone zero. An empty or all-blank
        // value trims to empty and is left as it is.
        if (colunasDeZeros.contains(indice.column())) {
            const QString t = valor.toString().trimmed();
            if (!t.isEmpty() && t.count(u'0') == t.size())
                opcao->text.clear();
        }
    }
};

// Null while the grid holds some other delegate; TextoExibido then falls back to the raw display
// data.
DelegadoGrade *delegado(const QTableView *grade)
{
    return dynamic_cast<DelegadoGrade *>(grade->itemDelegate());
}

void aplicaLarguras(QTableView *grade, const QList<int> &caracteres)
{
    QHeaderView *cabecalho = grade->horizontalHeader();
    const QFontMetrics fm(grade->font());
    // The cell's own margins (as the delegate lays the text out), the grid
    // line, and one character to spare.
    const int margem = 2 * (grade->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grade) + 1) + 1 +
                       fm.horizontalAdvance(u'0');
    // Set when some column is given 0. That column stretches, and the last section no longer does.
    bool descricao = false;
    for (int c = 0; c < cabecalho->count(); ++c) {
        // Columns past the end of the list get -1, so they stay interactive at whatever width the
        // grid gives them.
        const int n = caracteres.value(c, -1);
        if (n == 0) {
            descricao = true;
            cabecalho->setSectionResizeMode(c, QHeaderView::Stretch);
            continue;
        }
        cabecalho->setSectionResizeMode(c, QHeaderView::Interactive);
        if (n < 0)
            continue;
        // Example: n = 10 gives the advance of ten zeros plus margem. The header's size hint wins
        // when the title is wider than that.
        const int largura = fm.horizontalAdvance(QString(n, u'0')) + margem;
        grade->setColumnWidth(c, std::max(largura, cabecalho->sectionSizeHint(c)));
    }
    cabecalho->setStretchLastSection(!descricao);
}

} // namespace

void PreparaGrade(QTableView *grade)
{
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setTabKeyNavigation(false);
    grade->setWordWrap(false);
    grade->verticalHeader()->hide();
    grade->verticalHeader()->setDefaultSectionSize(grade->fontMetrics().height() + 6);
    grade->horizontalHeader()->setHighlightSections(false);
    grade->setAlternatingRowColors(true);
    QPalette p = grade->palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, QColor(0xE3, 0xE3, 0xE3));
    grade->setPalette(p);
    // A second call keeps the existing DelegadoGrade and the zero columns already registered on
    // it.
    if (!delegado(grade))
        grade->setItemDelegate(new DelegadoGrade(grade));
}

void DimensionaColunas(QTableView *grade, const QList<int> &caracteres)
{
    aplicaLarguras(grade, caracteres);
    // Opening a list with another column count lays the header out anew.
    QObject::connect(grade->horizontalHeader(), &QHeaderView::sectionCountChanged, grade,
                     [grade = QPointer<QTableView>(grade), caracteres] {
                         if (grade)
                             aplicaLarguras(grade, caracteres);
                     });
}

void MostraZerosComoVazio(QTableView *grade, int coluna)
{
    // After PreparaGrade the grid is sure to hold a DelegadoGrade, so the dereference below has an
    // object.
    PreparaGrade(grade);
    delegado(grade)->colunasDeZeros.insert(coluna);
}

QString TextoExibido(const QTableView *grade, int linha, int coluna)
{
    // A grid without a model, or a row or column out of range, gives an invalid index and so an
    // empty string.
    const QModelIndex indice = grade->model() ? grade->model()->index(linha, coluna) : QModelIndex();
    if (!indice.isValid())
        return QString();
    if (const DelegadoGrade *d = delegado(grade))
        return d->texto(indice);
    return indice.data().toString();
}

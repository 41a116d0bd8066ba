// Data browsers on a QTreeView: a model of our own keyed by the caller's ids, asking the caller for every look.
#include "platform/databrowser.h"

#include <QAbstractItemModel>
#include <QCursor>
#include <QFont>
#include <QHeaderView>
#include <QTreeView>

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "platform/interface_internal.h"

namespace plat {

namespace {

// A node is owned by its parent's kids and lives on the heap, so its address stays the same when
// the vector grows or is sorted; model indexes and byId rely on that. row must equal the node's
// position in the parent's kids.
struct Node {
    uint32_t id = 0;
    Node* parent = nullptr;
    int row = 0;
    std::vector<std::unique_ptr<Node>> kids;
};

// The tree holds ids and structure, while texts, colours and the container flag are asked from
// procs whenever the view wants them. An index carries its Node in the internal pointer, and an
// invalid index stands for the root.
class BrowserModel : public QAbstractItemModel {
public:
    explicit BrowserModel(DataBrowserProcs p) : procs(std::move(p)) {}

    DataBrowserProcs procs;
    // The root keeps id 0, which is why 0 means "top level" or "none" in the functions below and
    // is refused as an item id.
    Node root;
    // Finds a node by id; the root is not in it. Code that adds or frees nodes must update it in
    // the same step, or it would hold dangling pointers.
    std::unordered_map<uint32_t, Node*> byId;
    std::vector<DataBrowserColumn> columns;
    uint32_t sortColumn = 0;
    bool sortAscending = true;

    Node* nodeOf(const QModelIndex& i) const
    {
        return i.isValid() ? static_cast<Node*>(i.internalPointer()) : const_cast<Node*>(&root);
    }
    QModelIndex indexOf(const Node* n) const
    {
        return n == &root || !n ? QModelIndex() : createIndex(n->row, 0, const_cast<Node*>(n));
    }
    bool look(uint32_t id, DataBrowserItemLook* out) const { return procs.look && procs.look(id, out); }
    // Without columns the item's single look is used; with columns the caller is asked for the
    // cell by the column's property, not its position.
    bool cellLook(uint32_t id, int column, DataBrowserItemLook* out) const
    {
        if (columns.empty())
            return look(id, out);
        if (column < 0 || column >= int(columns.size()) || !procs.cell)
            return false;
        return procs.cell(id, columns[size_t(column)].property, out);
    }
    int columnOf(uint32_t property) const
    {
        for (size_t k = 0; k < columns.size(); ++k)
            if (columns[k].property == property)
                return int(k);
        return -1;
    }
    // The top-level rows reordered by a column; the persistent indexes (the selection) follow their rows.
    void sortBy(uint32_t property, bool ascending)
    {
        // The choice is recorded even when there is no comparison callback and the rows stay as
        // they are.
        sortColumn = property;
        sortAscending = ascending;
        if (!procs.before)
            return;
        emit layoutAboutToBeChanged();
        const QModelIndexList old = persistentIndexList();
        // Nodes are held by pointer because the old row numbers lose their meaning once the rows
        // move.
        std::vector<std::pair<Node*, int>> held;
        held.reserve(size_t(old.size()));
        for (const QModelIndex& i : old)
            held.emplace_back(nodeOf(i), i.column());
        // The caller hears true before the first comparison and false after the last, so it can
        // prepare for the sort and tidy up after it.
        if (procs.sorting)
            procs.sorting(property, true);
        auto& kids = root.kids;
        std::stable_sort(kids.begin(), kids.end(), [&](const std::unique_ptr<Node>& a, const std::unique_ptr<Node>& b) {
            // Descending order swaps the arguments instead of negating the result, which keeps the
            // comparison a strict ordering; equal rows keep their present order either way.
            return ascending ? procs.before(a->id, b->id, property) : procs.before(b->id, a->id, property);
        });
        if (procs.sorting)
            procs.sorting(property, false);
        // The cached rows must be renewed before the new indexes are made below, as those are
        // built from them.
        for (size_t r = 0; r < kids.size(); ++r)
            kids[r]->row = int(r);
        QModelIndexList now;
        now.reserve(old.size());
        for (const auto& [n, col] : held)
            now.push_back(createIndex(n->row, col, n));
        changePersistentIndexList(old, now);
        emit layoutChanged();
    }

    QModelIndex index(int row, int column, const QModelIndex& parent) const override
    {
        const Node* p = nodeOf(parent);
        if (column < 0 || column >= columnCount(parent) || row < 0 || row >= int(p->kids.size()))
            return {};
        return createIndex(row, column, p->kids[size_t(row)].get());
    }
    QModelIndex parent(const QModelIndex& child) const override
    {
        if (!child.isValid())
            return {};
        // For a top-level item the parent is the root, which indexOf turns into the invalid index
        // that Qt expects there.
        return indexOf(nodeOf(child)->parent);
    }
    int rowCount(const QModelIndex& parent) const override { return int(nodeOf(parent)->kids.size()); }
    // Without columns the view still needs one column to show the items in.
    int columnCount(const QModelIndex&) const override { return std::max(1, int(columns.size())); }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= int(columns.size()))
            return {};
        return QString::fromStdString(columns[size_t(section)].title);
    }
    // The new text is handed to the caller and not kept here; the view then fetches it again
    // through data. Without columns nothing can be edited.
    bool setData(const QModelIndex& i, const QVariant& value, int role) override
    {
        if (!i.isValid() || role != Qt::EditRole || i.column() >= int(columns.size()) || !procs.edited)
            return false;
        procs.edited(nodeOf(i)->id, columns[size_t(i.column())].property, value.toString().toStdString());
        // The whole row is announced as changed, since an edit may alter what the caller shows in
        // the neighbouring cells.
        emit dataChanged(index(i.row(), 0, i.parent()), index(i.row(), columnCount(i) - 1, i.parent()));
        return true;
    }
    // A container with no children loaded yet still answers true, so that the view offers to open
    // it and the caller can add the children at that moment.
    bool hasChildren(const QModelIndex& parent) const override
    {
        const Node* n = nodeOf(parent);
        if (!n->kids.empty())
            return true;
        if (n == &root)
            return false;
        DataBrowserItemLook l;
        return look(n->id, &l) && l.container;
    }
    QVariant data(const QModelIndex& i, int role) const override
    {
        if (!i.isValid())
            return {};
        DataBrowserItemLook l;
        if (!cellLook(nodeOf(i)->id, i.column(), &l))
            return {};
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return QString::fromStdString(l.text);
        case Qt::DecorationRole:
            // A negative swatch means no colour patch. Otherwise it is packed as 0xRRGGBB:
            // 0xFF8000 gives 255, 128, 0.
            if (l.swatch < 0)
                return {};
            return QColor(int(l.swatch >> 16 & 0xff), int(l.swatch >> 8 & 0xff), int(l.swatch & 0xff));
        case Qt::FontRole: {
            QFont f;
            f.setBold(l.bold);
            f.setItalic(l.italic);
            return f;
        }
        case Qt::ForegroundRole:
            return QColor(int(l.rgb >> 16 & 0xff), int(l.rgb >> 8 & 0xff), int(l.rgb & 0xff));
        default:
            return {};
        }
    }
    Qt::ItemFlags flags(const QModelIndex& i) const override
    {
        if (!i.isValid())
            return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (i.column() < int(columns.size()) && columns[size_t(i.column())].editable)
            f |= Qt::ItemIsEditable;
        return f;
    }

    // Fails for id 0, an id already present anywhere in the tree, or an unknown container.
    // Container 0 is the top level.
    bool add(uint32_t container, uint32_t id)
    {
        if (id == 0 || byId.count(id))
            return false;
        Node* p = &root;
        if (container) {
            auto it = byId.find(container);
            if (it == byId.end())
                return false;
            p = it->second;
        }
        // New items go to the end, so no sibling's row changes. The sort order in force is not
        // applied to them.
        const int row = int(p->kids.size());
        // The view has to be told before the tree changes and again after it; the same pairing
        // holds for removals and resets below.
        beginInsertRows(indexOf(p), row, row);
        auto n = std::make_unique<Node>();
        n->id = id;
        n->parent = p;
        n->row = row;
        byId[id] = n.get();
        p->kids.push_back(std::move(n));
        endInsertRows();
        return true;
    }
    // Drops all descendants of n from byId, deepest first, but frees nothing and leaves n itself
    // in. It must run before the kids are cleared, while the nodes can still be read.
    void forget(Node* n)
    {
        for (auto& k : n->kids) {
            forget(k.get());
            byId.erase(k->id);
        }
    }
    void removeChildren(Node* n)
    {
        if (n->kids.empty())
            return;
        beginRemoveRows(indexOf(n), 0, int(n->kids.size()) - 1);
        forget(n);
        n->kids.clear();
        endRemoveRows();
    }
    // A reset makes the view drop its selection and open state; the nodes themselves stay.
    void setColumns(const std::vector<DataBrowserColumn>& c)
    {
        beginResetModel();
        columns = c;
        endResetModel();
    }
    void clear()
    {
        beginResetModel();
        forget(&root);
        root.kids.clear();
        endResetModel();
    }
};

// Links a control to its view and model. It owns neither: the view is the control's widget, and
// the model is a child of the view.
struct Browser {
    QTreeView* view = nullptr;
    BrowserModel* model = nullptr;
    bool quiet = false;  // programmatic selection: no notification
    uint32_t pressed = 0;  // the column of the last press on a row
    bool pressedLeft = false;
};

// The one table of installed browsers, keyed by the control's address. Entries are made in
// DataBrowserInstall and erased when the view is destroyed.
std::unordered_map<const Control*, Browser>& browsers()
{
    static std::unordered_map<const Control*, Browser> all;
    return all;
}

// Null for a control without an installed browser; the functions below turn that into false, 0 or
// an empty result.
Browser* browserOf(const Control* c)
{
    auto it = browsers().find(c);
    return it == browsers().end() ? nullptr : &it->second;
}

// Lists parents before their children, in row order. openOnly filters what is listed, not what is
// visited: a closed item is left out, but the recursion still looks below it.
void collect(const BrowserModel* m, const QTreeView* v, const Node* n, bool recursive, bool openOnly,
             std::vector<uint32_t>& out)
{
    for (const auto& k : n->kids) {
        const bool open = v->isExpanded(m->indexOf(k.get()));
        if (!openOnly || open)
            out.push_back(k->id);
        if (recursive)
            collect(m, v, k.get(), true, openOnly, out);
    }
}

}  // namespace

// The control's widget must be a QTreeView, and a second install on the same control is refused,
// leaving the first callbacks in place.
bool DataBrowserInstall(Control* c, DataBrowserProcs procs)
{
    auto* view = c ? qobject_cast<QTreeView*>(c->widget) : nullptr;
    if (!view || browserOf(c))
        return false;
    auto* model = new BrowserModel(std::move(procs));
    // A view does not own the model set on it; as its child, the model is deleted along with it.
    model->setParent(view);
    view->setModel(model);
    view->setHeaderHidden(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // A double click is reported to the caller, who decides what it does, so the view must not
    // also open the item.
    view->setExpandsOnDoubleClick(false);
    // No click or key starts an edit; editing begins through DataBrowserEditCell.
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lets the view measure one row and use that height for the rest, instead of asking for the
    // look of every item.
    view->setUniformRowHeights(true);
    browsers()[c] = Browser{view, model, false};
    // The caller can answer this notice by adding the container's children with
    // DataBrowserAddItem.
    QObject::connect(view, &QTreeView::expanded, view, [model](const QModelIndex& i) {
        if (model->procs.notify)
            model->procs.notify(model->nodeOf(i)->id, kDataBrowserContainerOpened, CurrentModifiers());
    });
    QObject::connect(view, &QTreeView::collapsed, view, [model](const QModelIndex& i) {
        Node* n = model->nodeOf(i);
        // The id is copied because the callback may remove the node; afterwards it is looked up
        // afresh instead of using n again.
        const uint32_t id = n->id;
        if (model->procs.notify)
            model->procs.notify(id, kDataBrowserContainerClosed, CurrentModifiers());
        auto it = model->byId.find(id);
        // Closing throws the children away, so their ids no longer exist and the caller fills the
        // container again when it next opens.
        if (it != model->byId.end())
            model->removeChildren(it->second);
    });
    QObject::connect(view, &QTreeView::clicked, view, [model](const QModelIndex& i) {
        if (model->procs.notify && i.isValid())
            model->procs.notify(model->nodeOf(i)->id, kDataBrowserItemClicked, CurrentModifiers());
    });
    QObject::connect(view, &QTreeView::doubleClicked, view, [model](const QModelIndex& i) {
        if (model->procs.notify && i.isValid())
            model->procs.notify(model->nodeOf(i)->id, kDataBrowserItemDoubleClicked, CurrentModifiers());
    });
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(view, &QWidget::customContextMenuRequested, view, [view, model](const QPoint& at) {
        const QModelIndex i = view->indexAt(at);
        // Id 0 reports a click on the empty area below the items.
        if (model->procs.notify)
            model->procs.notify(i.isValid() ? model->nodeOf(i)->id : 0, kDataBrowserContextClicked,
                                CurrentModifiers());
    });
    // The press comes before the click signals, so a callback for those can already ask
    // DataBrowserPressedColumn where the press fell.
    QObject::connect(view, &QAbstractItemView::pressed, view, [c, view, model](const QModelIndex& i) {
        Browser* b = browserOf(c);
        if (!b || !i.isValid())
            return;
        const int col = i.column();
        // Stores the column's property, or 0 when no columns are set.
        b->pressed = col < int(model->columns.size()) ? model->columns[size_t(col)].property : 0;
        const QRect r = view->visualRect(i);
        // Compares the pointer with the middle of the cell: in a cell from 100 to 199 the middle
        // is 149, so 120 counts as left and 149 does not.
        b->pressedLeft = view->viewport()->mapFromGlobal(QCursor::pos()).x() < r.center().x();
    });
    // Without this, a later control at the same address would find an entry with pointers to a
    // deleted view.
    QObject::connect(view, &QObject::destroyed, [c] { browsers().erase(c); });
    return true;
}

bool DataBrowserAddItem(Control* c, uint32_t container, uint32_t id)
{
    Browser* b = browserOf(c);
    return b && b->model->add(container, id);
}

bool DataBrowserItemExists(const Control* c, uint32_t id)
{
    const Browser* b = browserOf(c);
    return b && b->model->byId.count(id);
}

void DataBrowserRemoveAll(Control* c)
{
    if (Browser* b = browserOf(c))
        b->model->clear();
}

// Counts the loaded items of all levels. Children of a closed container were discarded and do not
// count.
int DataBrowserCountItems(const Control* c)
{
    const Browser* b = browserOf(c);
    return b ? int(b->model->byId.size()) : 0;
}

// Container 0 lists from the top level; an unknown container gives an empty list. The container
// itself is not part of the result.
std::vector<uint32_t> DataBrowserItems(const Control* c, uint32_t container, bool recursive, bool openOnly)
{
    std::vector<uint32_t> out;
    const Browser* b = browserOf(c);
    if (!b)
        return out;
    const Node* n = &b->model->root;
    if (container) {
        auto it = b->model->byId.find(container);
        if (it == b->model->byId.end())
            return out;
        n = it->second;
    }
    collect(b->model, b->view, n, recursive, openOnly, out);
    return out;
}

// A top-level item answers 0, the root's id, and so does an unknown one.
uint32_t DataBrowserParent(const Control* c, uint32_t id)
{
    const Browser* b = browserOf(c);
    if (!b)
        return 0;
    auto it = b->model->byId.find(id);
    return it == b->model->byId.end() || !it->second->parent ? 0 : it->second->parent->id;
}

// True means that the item exists, also when it was open already; in that case the view is left
// alone and no opened notice is sent.
bool DataBrowserOpenContainer(Control* c, uint32_t id)
{
    Browser* b = browserOf(c);
    if (!b)
        return false;
    auto it = b->model->byId.find(id);
    if (it == b->model->byId.end())
        return false;
    const QModelIndex i = b->model->indexOf(it->second);
    if (!b->view->isExpanded(i))
        b->view->expand(i);
    return true;
}

// Collapsing runs the handler set up in DataBrowserInstall, so the caller is notified and the
// item's children are removed. Nodes held from below this item are invalid afterwards.
bool DataBrowserCloseContainer(Control* c, uint32_t id)
{
    Browser* b = browserOf(c);
    if (!b)
        return false;
    auto it = b->model->byId.find(id);
    if (it == b->model->byId.end())
        return false;
    const QModelIndex i = b->model->indexOf(it->second);
    if (b->view->isExpanded(i))
        b->view->collapse(i);
    return true;
}

bool DataBrowserIsOpen(const Control* c, uint32_t id)
{
    const Browser* b = browserOf(c);
    if (!b)
        return false;
    auto it = b->model->byId.find(id);
    return it != b->model->byId.end() && b->view->isExpanded(b->model->indexOf(it->second));
}

// With several items selected this answers just the first index of the selection model;
// DataBrowserSelectedItems gives them all.
uint32_t DataBrowserSelected(const Control* c)
{
    const Browser* b = browserOf(c);
    if (!b || !b->view->selectionModel())
        return 0;
    const QModelIndexList rows = b->view->selectionModel()->selectedIndexes();
    return rows.isEmpty() ? 0 : b->model->nodeOf(rows.first())->id;
}

// Replaces the selection and also moves the current item, from which the keyboard goes on. Id 0 or
// an unknown id clears the selection.
void DataBrowserSetSelected(Control* c, uint32_t id)
{
    Browser* b = browserOf(c);
    if (!b || !b->view->selectionModel())
        return;
    auto it = b->model->byId.find(id);
    if (id == 0 || it == b->model->byId.end()) {
        b->view->selectionModel()->clearSelection();
        return;
    }
    b->view->selectionModel()->setCurrentIndex(b->model->indexOf(it->second),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void DataBrowserReveal(Control* c, uint32_t id, bool centre)
{
    Browser* b = browserOf(c);
    if (!b)
        return;
    auto it = b->model->byId.find(id);
    if (it != b->model->byId.end())
        b->view->scrollTo(b->model->indexOf(it->second),
                          centre ? QAbstractItemView::PositionAtCenter : QAbstractItemView::EnsureVisible);
}

// A repaint is enough to show new texts and colours, because the model keeps no copies and asks
// for the visible cells again.
void DataBrowserUpdate(Control* c)
{
    if (Browser* b = browserOf(c))
        b->view->viewport()->update();
}

// Turns the plain tree into a table with a header, whole-row selection and multiple selection. The
// items already added are kept.
bool DataBrowserSetColumns(Control* c, const std::vector<DataBrowserColumn>& columns)
{
    Browser* b = browserOf(c);
    if (!b)
        return false;
    // The model gets its columns first, because the header needs its sections before their widths
    // can be measured below.
    b->model->setColumns(columns);
    QTreeView* v = b->view;
    v->setHeaderHidden(false);
    v->setRootIsDecorated(false);
    v->setAlternatingRowColors(true);
    v->setSelectionMode(QAbstractItemView::ExtendedSelection);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->header()->setSectionsClickable(true);
    v->header()->setSortIndicatorShown(true);
    // Never narrower than the title with its sort mark, whatever the font.
    for (size_t k = 0; k < columns.size(); ++k)
        v->setColumnWidth(int(k), std::max(columns[k].width, v->header()->sectionSizeHint(int(k))));
    BrowserModel* model = b->model;
    QObject::connect(v->header(), &QHeaderView::sectionClicked, v, [v, model](int section) {
        if (section < 0 || section >= int(model->columns.size()))
            return;
        const uint32_t property = model->columns[size_t(section)].property;
        // A click on the column sorted by turns the order round; another column starts ascending.
        const bool ascending = property == model->sortColumn ? !model->sortAscending : true;
        model->sortBy(property, ascending);
        v->header()->setSortIndicator(section, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    });
    return true;
}

// Tells where the last press on a row fell; it stays the same until the next one. leftHalf may be
// null.
uint32_t DataBrowserPressedColumn(const Control* c, bool* leftHalf)
{
    const Browser* b = browserOf(c);
    if (leftHalf)
        *leftHalf = b && b->pressedLeft;
    return b ? b->pressed : 0;
}

std::vector<uint32_t> DataBrowserSelectedItems(const Control* c)
{
    std::vector<uint32_t> out;
    const Browser* b = browserOf(c);
    if (!b || !b->view->selectionModel())
        return out;
    // Asking for column 0 gives one index per selected row rather than one per cell, so no id is
    // listed twice.
    QModelIndexList rows = b->view->selectionModel()->selectedRows(0);
    if (rows.isEmpty() && b->model->columns.empty())
        rows = b->view->selectionModel()->selectedIndexes();
    // The selection model makes no promise about order. Rows are numbered within their parent, so
    // this matches the order on screen for items of one level.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& x, const QModelIndex& y) { return x.row() < y.row(); });
    for (const QModelIndex& i : rows)
        out.push_back(b->model->nodeOf(i)->id);
    return out;
}

// With extend the item joins the selection, otherwise it replaces it. Unlike
// DataBrowserSetSelected, this leaves the current item where it is, and an unknown id changes
// nothing.
void DataBrowserSelectItem(Control* c, uint32_t id, bool extend)
{
    Browser* b = browserOf(c);
    if (!b || !b->view->selectionModel())
        return;
    auto it = b->model->byId.find(id);
    if (it == b->model->byId.end())
        return;
    const auto how = (extend ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect) | QItemSelectionModel::Rows;
    b->view->selectionModel()->select(b->model->indexOf(it->second), how);
}

void DataBrowserSortBy(Control* c, uint32_t property, bool ascending)
{
    Browser* b = browserOf(c);
    if (!b)
        return;
    b->model->sortBy(property, ascending);
    // The property may belong to no shown column: the rows are sorted by it all the same, and the
    // header's sort mark stays where it was.
    const int section = b->model->columnOf(property);
    if (section >= 0)
        b->view->header()->setSortIndicator(section, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

// Without a browser the answer is 0 and ascending; ascending may be null.
uint32_t DataBrowserSortColumn(const Control* c, bool* ascending)
{
    const Browser* b = browserOf(c);
    if (ascending)
        *ascending = !b || b->model->sortAscending;
    return b ? b->model->sortColumn : 0;
}

// Opens the editor on a cell if the item exists and its column is editable. The text entered comes
// back through the model's setData and from there to the edited callback.
bool DataBrowserEditCell(Control* c, uint32_t id, uint32_t property)
{
    Browser* b = browserOf(c);
    if (!b)
        return false;
    auto it = b->model->byId.find(id);
    const int col = b->model->columnOf(property);
    if (it == b->model->byId.end() || col < 0 || !b->model->columns[size_t(col)].editable)
        return false;
    const Node* n = it->second;
    // indexOf always points to column 0, so the cell's index is built from its row, its column and
    // the parent's index.
    const QModelIndex i = b->model->index(n->row, col, b->model->indexOf(n->parent));
    b->view->setCurrentIndex(i);
    b->view->edit(i);
    return true;
}

Rect DataBrowserCellScreenRect(const Control* c, uint32_t id, uint32_t property)
{
    const Browser* b = browserOf(c);
    if (!b)
        return {};
    auto it = b->model->byId.find(id);
    const int col = b->model->columnOf(property);
    if (it == b->model->byId.end() || col < 0)
        return {};
    const Node* n = it->second;
    const QRect r = b->view->visualRect(b->model->index(n->row, col, b->model->indexOf(n->parent)));
    // A cell under a closed parent or scrolled out of sight gives an empty rectangle. One that is
    // partly visible gives its full rectangle, not clipped to the view.
    if (!r.isValid() || !b->view->viewport()->rect().intersects(r))
        return {};
    const QPoint g = b->view->viewport()->mapToGlobal(r.topLeft());
    // Right and bottom lie just past the last pixel: a cell at x 100 with width 50 ends at 150.
    // QRect's own right() would give 149.
    return Rect{g.x(), g.y(), g.x() + r.width(), g.y() + r.height()};
}

// Measures the item's cell in the first column, not the whole row, under the same visibility rule
// as DataBrowserCellScreenRect.
Rect DataBrowserItemScreenRect(const Control* c, uint32_t id)
{
    const Browser* b = browserOf(c);
    if (!b)
        return {};
    auto it = b->model->byId.find(id);
    if (it == b->model->byId.end())
        return {};
    const QRect r = b->view->visualRect(b->model->indexOf(it->second));
    if (!r.isValid() || !b->view->viewport()->rect().intersects(r))
        return {};
    const QPoint g = b->view->viewport()->mapToGlobal(r.topLeft());
    return Rect{g.x(), g.y(), g.x() + r.width(), g.y() + r.height()};
}

}  // namespace plat

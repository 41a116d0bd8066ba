// Data browsers on a QTreeView: a model of our own keyed by the caller's ids, asking the caller for every look.
#include "platform/databrowser.h"

#include <QAbstractItemModel>
#include <QFont>
#include <QHeaderView>
#include <QTreeView>

#include <memory>
#include <unordered_map>

#include "platform/interface_internal.h"

namespace plat {

namespace {

struct Node {
    uint32_t id = 0;
    Node* parent = nullptr;
    int row = 0;
    std::vector<std::unique_ptr<Node>> kids;
};

class BrowserModel : public QAbstractItemModel {
public:
    explicit BrowserModel(DataBrowserProcs p) : procs(std::move(p)) {}

    DataBrowserProcs procs;
    Node root;
    std::unordered_map<uint32_t, Node*> byId;

    Node* nodeOf(const QModelIndex& i) const
    {
        return i.isValid() ? static_cast<Node*>(i.internalPointer()) : const_cast<Node*>(&root);
    }
    QModelIndex indexOf(const Node* n) const
    {
        return n == &root || !n ? QModelIndex() : createIndex(n->row, 0, const_cast<Node*>(n));
    }
    bool look(uint32_t id, DataBrowserItemLook* out) const { return procs.look && procs.look(id, out); }

    QModelIndex index(int row, int column, const QModelIndex& parent) const override
    {
        const Node* p = nodeOf(parent);
        if (column != 0 || row < 0 || row >= int(p->kids.size()))
            return {};
        return createIndex(row, 0, p->kids[size_t(row)].get());
    }
    QModelIndex parent(const QModelIndex& child) const override
    {
        if (!child.isValid())
            return {};
        return indexOf(nodeOf(child)->parent);
    }
    int rowCount(const QModelIndex& parent) const override { return int(nodeOf(parent)->kids.size()); }
    int columnCount(const QModelIndex&) const override { return 1; }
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
        if (!look(nodeOf(i)->id, &l))
            return {};
        switch (role) {
        case Qt::DisplayRole:
            return QString::fromStdString(l.text);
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
        return i.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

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
        const int row = int(p->kids.size());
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
    void clear()
    {
        beginResetModel();
        forget(&root);
        root.kids.clear();
        endResetModel();
    }
};

struct Browser {
    QTreeView* view = nullptr;
    BrowserModel* model = nullptr;
    bool quiet = false;  // programmatic selection: no notification
};

std::unordered_map<const Control*, Browser>& browsers()
{
    static std::unordered_map<const Control*, Browser> all;
    return all;
}

Browser* browserOf(const Control* c)
{
    auto it = browsers().find(c);
    return it == browsers().end() ? nullptr : &it->second;
}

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

bool DataBrowserInstall(Control* c, DataBrowserProcs procs)
{
    auto* view = c ? qobject_cast<QTreeView*>(c->widget) : nullptr;
    if (!view || browserOf(c))
        return false;
    auto* model = new BrowserModel(std::move(procs));
    model->setParent(view);
    view->setModel(model);
    view->setHeaderHidden(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setExpandsOnDoubleClick(false);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setUniformRowHeights(true);
    browsers()[c] = Browser{view, model, false};
    QObject::connect(view, &QTreeView::expanded, view, [model](const QModelIndex& i) {
        if (model->procs.notify)
            model->procs.notify(model->nodeOf(i)->id, kDataBrowserContainerOpened, CurrentModifiers());
    });
    QObject::connect(view, &QTreeView::collapsed, view, [model](const QModelIndex& i) {
        Node* n = model->nodeOf(i);
        const uint32_t id = n->id;
        if (model->procs.notify)
            model->procs.notify(id, kDataBrowserContainerClosed, CurrentModifiers());
        auto it = model->byId.find(id);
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
        if (model->procs.notify)
            model->procs.notify(i.isValid() ? model->nodeOf(i)->id : 0, kDataBrowserContextClicked,
                                CurrentModifiers());
    });
    QObject::connect(view, &QObject::destroyed, [c] { browsers().erase(c); });
    return true;
}

bool IsDataBrowser(const Control* c) { return browserOf(c) != nullptr; }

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

int DataBrowserCountItems(const Control* c)
{
    const Browser* b = browserOf(c);
    return b ? int(b->model->byId.size()) : 0;
}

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

uint32_t DataBrowserParent(const Control* c, uint32_t id)
{
    const Browser* b = browserOf(c);
    if (!b)
        return 0;
    auto it = b->model->byId.find(id);
    return it == b->model->byId.end() || !it->second->parent ? 0 : it->second->parent->id;
}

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

uint32_t DataBrowserSelected(const Control* c)
{
    const Browser* b = browserOf(c);
    if (!b || !b->view->selectionModel())
        return 0;
    const QModelIndexList rows = b->view->selectionModel()->selectedIndexes();
    return rows.isEmpty() ? 0 : b->model->nodeOf(rows.first())->id;
}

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
                                               QItemSelectionModel::ClearAndSelect);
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

void DataBrowserUpdate(Control* c)
{
    if (Browser* b = browserOf(c))
        b->view->viewport()->update();
}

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

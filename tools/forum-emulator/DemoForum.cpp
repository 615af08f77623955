/*
 * Fills an emulated Forum with a demo board: pictures, themes with answer trees, message texts,
 * presence, birthdays, bookmarks, edits and news. Every random choice of the builder comes from
 * one QRandomGenerator seeded with options.seed, so its draws depend on the seed and the order of
 * calls. Build runs its steps in a fixed order: pictures first, because links pick their paths.
 * Plan then lays out the drafts and numbers them by date, and Write turns them into messages in id
 * order. Extras comes last, because its edits read back stored messages.
 */
#include "DemoForum.h"

#include "DemoPictures.h"
#include "Forum.h"

#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <array>

namespace brevanto::emulator {

namespace {

// How far back in days a theme's first message can lie.
constexpr int DaysCovered = 60;

// Drawn uniformly for authors, presence and birthdays.
const std::array Authors{
    u"Петрович", u"Колян", u"Маша_К", u"Ирина", u"Дед Мазай", u"Серёга", u"Татьяна",
    u"Лёха", u"Гоша", u"Андрей М.", u"Фёдор", u"Ника", u"Механик", u"Штурман",
};

// Taken in turn, one per theme, and reused with a number suffix when there are more themes than
// subjects.
const std::array Subjects{
    u"Какое масло лить зимой?", u"Стук в подвеске на кочках", u"Зимняя резина: шипы или липучка",
    u"Не заводится в мороз", u"Поездка на озеро в выходные", u"Где купить недорогие колодки",
    u"Свист ремня генератора", u"Правый поворот горит через раз", u"Антикор: делать или нет",
    u"Расход бензина вырос", u"Посоветуйте сервис в центре", u"Фото с весеннего слёта",
    u"Продам летние диски R15", u"Щётки дворников — какие лучше", u"Ремонт кондиционера",
    u"Парковка у рынка — штрафуют?", u"Аккумулятор садится за ночь", u"Что взять: седан или универсал",
    u"Ремонт дорог на объездной", u"Тюнинг: стоит ли связываться", u"Регистрация в ГИБДД",
    u"Скрип руля на морозе", u"Пробег 200 тысяч — что менять", u"Подогрев сидений своими руками",
};

// Both message bodies and short subjects come from these; ShortSubject relies on each ending in a
// one-character full stop.
const std::array Sentences{
    u"Вчера опять встал на светофоре и еле завёлся.",
    u"Менял в прошлом месяце, пока всё нормально.",
    u"Лучше сразу ехать к знакомому мастеру, чем слушать советы в интернете.",
    u"По инструкции положено каждые десять тысяч.",
    u"У меня было то же самое, оказался датчик.",
    u"Полностью согласен с предыдущим оратором.",
    u"Цены в этом году выросли раза в полтора.",
    u"Попробуйте сначала проверить предохранители.",
    u"На морозе всё дубеет, это нормально.",
    u"Брал в магазине у вокзала, продавцы толковые.",
    u"Главное — не экономить на резине.",
    u"Звук появляется только на скорости за шестьдесят.",
    u"Сервис на Заречной сделал быстро и недорого.",
    u"Я бы не рисковал, лучше заменить целиком.",
    u"Фильтр салона тоже не забудьте поменять.",
    u"В субботу собираемся у заправки в десять утра.",
    u"Кто поедет — отпишитесь, чтобы знать количество машин.",
    u"Датчик стоит копейки, а нервов экономит много.",
    u"Сосед ставил такие же, ездит третий сезон.",
    u"Без подъёмника тут делать нечего.",
    u"Мастер сказал, что шаровая на последнем издыхании.",
    u"Залил синтетику и забыл о проблеме.",
    u"Летом такого не было ни разу.",
    u"Ищу попутчиков до Лунозерска на воскресенье.",
};

// Opening and closing tags picked as a pair, in upper and lower case.
const std::array Decorations{
    std::pair{u"<B>", u"</B>"}, std::pair{u"<I>", u"</I>"}, std::pair{u"<U>", u"</U>"},
    std::pair{u"<S>", u"</S>"}, std::pair{u"<b>", u"</b>"}, std::pair{u"<i>", u"</i>"},
};

// A planned message before numbering; parent and root are indices into drafts_.
struct Draft final {
    int parent = -1; // index of the parent draft, -1 for a theme root
    int root = 0;    // index of the theme root
    QString author;
    QDateTime date;
    QString subject;
    // 0 until Plan numbers the drafts from 1 in date order.
    int id = 0;
};

class DemoBuilder final {
public:
    DemoBuilder(Forum& forum, const DemoOptions& options)
        : forum_(forum), options_(options), rng_(options.seed),
          now_(options.now.isValid() ? options.now : QDateTime::currentDateTime())
    {
        const QTime t = now_.time();
        // Milliseconds are dropped, so now_ and every date derived from it are in whole seconds.
        now_.setTime(QTime(t.hour(), t.minute(), t.second()));
    }

    void Build()
    {
        // Pictures are stored first; Link's photo cases pick their paths from pictures_.
        for (const DemoPicture& picture : MakeDemoPictures(options_.seed)) {
            forum_.AddFile(picture.path, {picture.contentType, picture.bytes});
            pictures_ << QString::fromLatin1(picture.path);
        }
        Plan();
        Write();
        Extras();
    }

private:
    QString Author()
    {
        // When a login is set, about one author in eight is that login, so the member has posts of
        // their own.
        if (!options_.login.isEmpty() && rng_.bounded(8) == 0)
            return options_.login;
        return QString::fromUtf16(Authors[rng_.bounded(static_cast<int>(Authors.size()))]);
    }

    // Themes and answer trees with their dates, then numbered in date order as a forum would.
    void Plan()
    {
        for (int t = 0; t < options_.themes; ++t) {
            Draft root;
            // The root records its own index, the slot it is about to take in drafts_.
            root.root = static_cast<int>(drafts_.size());
            root.author = Author();
            // A random time up to DaysCovered days back and at least ten minutes before now_;
            // rng_.bounded(n) gives 0 to n-1.
            root.date = now_.addSecs(-rng_.bounded(DaysCovered * 86400) - 600);
            // e.g. with the 24 subjects, theme 30 takes subject 6 and gets " (2)", and theme 50
            // takes subject 2 and gets " (3)".
            QString subject = QString::fromUtf16(Subjects[t % Subjects.size()]);
            if (t >= static_cast<int>(Subjects.size()))
                subject += QStringLiteral(" (") + QString::number(t / Subjects.size() + 1) + u')';
            root.subject = subject;
            const int rootIndex = root.root;
            drafts_.push_back(root);
            QDateTime last = root.date;
            // Zero to twelve answers, each 1 minute to about 8 hours after the one before; the
            // chain stops at the first that would reach now_.
            const int answers = rng_.bounded(13);
            for (int a = 0; a < answers; ++a) {
                last = last.addSecs(60 + rng_.bounded(8 * 3600));
                if (last >= now_)
                    break;
                Draft answer;
                answer.root = rootIndex;
                // drafts_ ends with this theme, so the parent is the root or an earlier answer in
                // it; e.g. with the root at 10 and two answers, the size is 13 and the parent is
                // 10, 11 or 12.
                answer.parent = rootIndex + rng_.bounded(static_cast<int>(drafts_.size()) - rootIndex);
                answer.author = Author();
                answer.date = last;
                // One answer in four gets a short subject from a sentence; the rest get "Re: " and
                // the theme's subject, nested answers too.
                answer.subject = rng_.bounded(4) == 0 ? ShortSubject() : QStringLiteral("Re: ") + subject;
                drafts_.push_back(answer);
            }
        }
        std::vector<int> order(drafts_.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<int>(i);
        // stable_sort keeps planning order for equal times; every answer is later than its parent,
        // so each parent gets a smaller id than its answers.
        std::stable_sort(order.begin(), order.end(),
                         [this](int a, int b) { return drafts_[a].date < drafts_[b].date; });
        int id = 1;
        for (const int index : order)
            drafts_[index].id = id++;
        // order_ lists draft indices by id, the order Write emits them in.
        order_ = order;
    }

    QString Sentence()
    {
        return QString::fromUtf16(Sentences[rng_.bounded(static_cast<int>(Sentences.size()))]);
    }

    // The first words of a sentence, at most 40 characters, without its full stop.
    QString ShortSubject()
    {
        QString subject = Sentence();
        // chop drops the full stop; then whole trailing words go until at most 40 characters are
        // left.
        subject.chop(1);
        while (subject.size() > 40)
            subject.truncate(subject.lastIndexOf(u' '));
        return subject;
    }

    QString Decorated(const QString& sentence)
    {
        // Three sentences in four stay plain.
        if (rng_.bounded(4) != 0)
            return sentence;
        const auto& [open, close] = Decorations[rng_.bounded(static_cast<int>(Decorations.size()))];
        const qsizetype space = sentence.indexOf(u' ');
        // Half of the decorated sentences get tags round the first word only; a sentence with no
        // space, or one starting with a space, is wrapped whole.
        if (space > 0 && rng_.bounded(2) == 0) // only the first word
            return QString::fromUtf16(open) + sentence.left(space) + QString::fromUtf16(close)
                + sentence.mid(space);
        return QString::fromUtf16(open) + sentence + QString::fromUtf16(close);
    }

    // maxId is the id just before this message, so message links point only backwards; maxTheme is
    // the id of this message's own theme root.
    QString Link(int maxId, int maxTheme)
    {
        const QString base = QStringLiteral("http://")
            + (options_.linkHost.isEmpty() ? options_.host : options_.linkHost);
        // Board links may use linkHost, while picture links always use host.
        const QString pictureBase = QStringLiteral("http://") + options_.host;
        switch (rng_.bounded(6)) {
        case 0:
            return QStringLiteral("Было уже: ") + base + QStringLiteral("/cgi-bin/board/msg_view.pl?id=")
                + QString::number(1 + rng_.bounded(maxId));
        case 1:
            return QStringLiteral("Вот тут подробно ") + base
                + QStringLiteral("/cgi-bin/board/lite/msg_view.pl?id=") + QString::number(1 + rng_.bounded(maxId));
        case 2:
            return QStringLiteral("Похожая тема: ") + base + QStringLiteral("/cgi-bin/board/messages.pl?Theme=")
                + QString::number(maxTheme);
        case 3:
            return QStringLiteral("Смотрите фото: ") + pictureBase + pictures_.at(rng_.bounded(static_cast<int>(pictures_.size())));
        case 4:
            return pictureBase + pictures_.at(rng_.bounded(static_cast<int>(pictures_.size())));
        // The one case with a fixed external address.
        default:
            return QStringLiteral("Каталог: http://www.example.com/catalog/parts.html");
        }
    }

    QString Text(const Draft& draft, const QString& parentText)
    {
        QStringList lines;
        // Half of the answers whose parent has text quote its first line with '>', unless that
        // line is already a quote, so quotes never nest.
        if (draft.parent >= 0 && !parentText.isEmpty() && rng_.bounded(2) == 0) {
            const QString first = parentText.section(QStringLiteral("\r\n"), 0, 0);
            if (!first.startsWith(u'>'))
                lines << u'>' + first;
        }
        const int paragraphs = 1 + rng_.bounded(4);
        for (int p = 0; p < paragraphs; ++p) {
            QStringList sentences;
            const int count = 1 + rng_.bounded(3);
            for (int s = 0; s < count; ++s)
                sentences << Decorated(Sentence());
            lines << sentences.join(u' ');
            if (p + 1 < paragraphs && rng_.bounded(3) == 0)
                lines << QString();
        }
        // One message in three ends with a link line, but never id 1, which has nothing earlier to
        // point to.
        if (draft.id > 1 && rng_.bounded(3) == 0)
            lines << Link(draft.id - 1, drafts_[draft.root].id);
        // Lines join with CRLF, the separator the quoting above splits on.
        return lines.join(QStringLiteral("\r\n"));
    }

    void Write()
    {
        // Indexed by draft so an answer finds its parent's text; order_ runs by id and parents
        // have smaller ids, so that text is already there.
        std::vector<QString> texts(drafts_.size());
        for (const int index : order_) {
            const Draft& draft = drafts_[index];
            texts[index] = Text(draft, draft.parent >= 0 ? texts[draft.parent] : QString());
            ForumMessage message;
            message.id = draft.id;
            // A root gets parentId 0 and a themeId equal to its own id.
            message.parentId = draft.parent >= 0 ? drafts_[draft.parent].id : 0;
            message.themeId = drafts_[draft.root].id;
            message.author = draft.author;
            message.date = draft.date;
            message.subject = draft.subject;
            message.text = texts[index];
            forum_.PutMessage(message);
        }
    }

    // Presence, birthdays, the member's bookmarks and read mark, a few edits, news.
    void Extras()
    {
        QStringList present;
        // The limit of 3 to 6 is drawn again on every pass, so between three and six names are
        // drawn; duplicates are skipped.
        for (int i = 0; i < 3 + rng_.bounded(4); ++i) {
            const QString name = QString::fromUtf16(Authors[rng_.bounded(static_cast<int>(Authors.size()))]);
            if (!present.contains(name))
                present << name;
        }
        forum_.SetMembersPresent(present);
        forum_.SetBirthdays({QString::fromUtf16(Authors[rng_.bounded(static_cast<int>(Authors.size()))])});
        // With no themes, the board gets presence and birthdays but no read mark, bookmarks or
        // edits.
        if (drafts_.empty())
            return;
        const int count = static_cast<int>(drafts_.size());
        // e.g. 30 drafts set the read mark to 10.
        forum_.SetReadMark(count / 3);
        const QStringList groups{QStringLiteral("Полезное"), QStringLiteral("Ремонт"), QString()};
        // Even bookmarks mark a theme by its root id and odd ones a single message; the groups
        // cycle through the two named groups and none, and each bookmark is dated one day further
        // back.
        for (int i = 0; i < 4; ++i) {
            const Draft& draft = drafts_[rng_.bounded(count)];
            ForumBookmark bookmark;
            if (i % 2 == 0)
                bookmark.themeId = drafts_[draft.root].id;
            else
                bookmark.messageId = draft.id;
            bookmark.description = draft.subject;
            const QString group = groups.at(i % groups.size());
            if (!group.isEmpty())
                bookmark.group = group;
            bookmark.date = now_.addDays(-i);
            forum_.AddBookmark(bookmark);
        }
        // Up to three edits of random ids from 1 to count; the same message can be drawn twice and
        // then gets the addition twice.
        for (int i = 0; i < std::min(3, count); ++i) {
            const int id = 1 + rng_.bounded(count);
            const std::optional<ForumMessage> message = forum_.Message(id);
            if (message)
                forum_.EditMessage(id, message->subject,
                                   message->text + QStringLiteral("\r\n<I>Дополнено позже.</I>"));
        }
        // Each date is one, two or four days before now_, with a fixed +0300 appended whatever
        // now_'s own zone; the bodies hold the break tag entity-escaped.
        forum_.SetNews({
            {QStringLiteral("Новые правила парковки в центре"),
             QStringLiteral("С первого числа меняются правила.&lt;BR&gt;Подробности — в мэрии."),
             now_.addDays(-1).toString(QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")) + QStringLiteral(" +0300")},
            {QStringLiteral("Бензин подорожал на 2%"), QStringLiteral("Цены выросли на всех заправках города."),
             now_.addDays(-2).toString(QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")) + QStringLiteral(" +0300")},
            {QStringLiteral("Открыт объезд по Заречной"),
             QStringLiteral("Ремонт моста продлится до весны.&lt;BR&gt;Объезд по Заречной улице."),
             now_.addDays(-4).toString(QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")) + QStringLiteral(" +0300")},
        });
    }

    Forum& forum_;
    // Held by reference, so options must outlive the builder, as they do within FillDemoForum.
    const DemoOptions& options_;
    // The single source of every random draw, consumed in call order.
    QRandomGenerator rng_;
    QDateTime now_;
    std::vector<Draft> drafts_;
    std::vector<int> order_;
    QStringList pictures_;
};

} // namespace

void FillDemoForum(Forum& forum, const DemoOptions& options)
{
    // A temporary builder does the whole job within this call.
    DemoBuilder(forum, options).Build();
}

} // namespace brevanto::emulator

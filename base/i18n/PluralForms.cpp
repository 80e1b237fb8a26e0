#include "base/i18n/PluralForms.h"

#include <cctype>
#include <cstdlib>
#include <utility>

// An expression tree of the C subset that plural rules use.
struct PluralForms::Node {
  enum Op { Num, Var, Not, Neg, Mul, Div, Mod, Add, Sub, Lt, Le, Gt, Ge, Eq, Ne, And, Or, Cond } op = Num;
  unsigned long value = 0;
  std::shared_ptr<const Node> a, b, c;
};

namespace {

using NodeP = std::shared_ptr<const PluralForms::Node>;
using Node = PluralForms::Node;

// Nesting is bounded so that a hostile header cannot exhaust the stack.
constexpr int kMaxDepth = 64;
// Operator chains build deep trees too ("n+n+n+..."); real rules have a few dozen nodes.
constexpr int kMaxNodes = 400;

class ExprParser {
 public:
  explicit ExprParser(std::string s) : s_(std::move(s)) {}

  NodeP parse_all() {
    NodeP n = cond(0);
    skip();
    if (!n || pos_ != s_.size()) return nullptr;
    return n;
  }

 private:
  void skip() {
    while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
  }
  bool eat(const char* tok) {
    skip();
    size_t len = 0;
    while (tok[len]) ++len;
    if (s_.compare(pos_, len, tok) != 0) return false;
    // "<" must not swallow "<=", "!" not "!=", "|"/"&" only doubled.
    if (len == 1 && pos_ + 1 < s_.size() && s_[pos_ + 1] == '=' && (tok[0] == '<' || tok[0] == '>' || tok[0] == '!'))
      return false;
    pos_ += len;
    return true;
  }
  NodeP make(Node::Op op, NodeP a, NodeP b = nullptr, NodeP c = nullptr) {
    if (++nodes_ > kMaxNodes) return nullptr;
    auto n = std::make_shared<Node>();
    n->op = op;
    n->a = std::move(a);
    n->b = std::move(b);
    n->c = std::move(c);
    return n;
  }

  NodeP cond(int depth) {
    if (depth > kMaxDepth) return nullptr;
    NodeP c = binary(0, depth);
    if (!c) return nullptr;
    if (!eat("?")) return c;
    NodeP t = cond(depth + 1);
    if (!t || !eat(":")) return nullptr;
    NodeP f = cond(depth + 1);
    if (!f) return nullptr;
    return make(Node::Cond, c, t, f);
  }

  // Precedence levels from loosest to tightest.
  NodeP binary(int level, int depth) {
    static const struct {
      const char* tok[4];
      Node::Op op[4];
    } kLevels[] = {
        {{"||"}, {Node::Or}},
        {{"&&"}, {Node::And}},
        {{"==", "!="}, {Node::Eq, Node::Ne}},
        {{"<=", ">=", "<", ">"}, {Node::Le, Node::Ge, Node::Lt, Node::Gt}},
        {{"+", "-"}, {Node::Add, Node::Sub}},
        {{"*", "/", "%"}, {Node::Mul, Node::Div, Node::Mod}},
    };
    constexpr int kCount = sizeof(kLevels) / sizeof(kLevels[0]);
    if (level == kCount) return unary(depth);
    NodeP left = binary(level + 1, depth);
    while (left) {
      bool found = false;
      for (int i = 0; i < 4 && kLevels[level].tok[i]; ++i) {
        if (eat(kLevels[level].tok[i])) {
          NodeP right = binary(level + 1, depth);
          if (!right) return nullptr;
          left = make(kLevels[level].op[i], left, right);
          if (!left) return nullptr;
          found = true;
          break;
        }
      }
      if (!found) break;
    }
    return left;
  }

  NodeP unary(int depth) {
    if (depth > kMaxDepth) return nullptr;
    if (eat("!")) {
      NodeP a = unary(depth + 1);
      return a ? make(Node::Not, a) : nullptr;
    }
    if (eat("-")) {
      NodeP a = unary(depth + 1);
      return a ? make(Node::Neg, a) : nullptr;
    }
    if (eat("(")) {
      NodeP a = cond(depth + 1);
      if (!a || !eat(")")) return nullptr;
      return a;
    }
    skip();
    if (pos_ < s_.size() && s_[pos_] == 'n') {
      ++pos_;
      auto n = std::make_shared<Node>();
      n->op = Node::Var;
      return n;
    }
    if (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) {
      unsigned long v = 0;
      while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) {
        if (v > 100000000UL) return nullptr;  // no real rule needs such numbers
        v = v * 10 + static_cast<unsigned long>(s_[pos_] - '0');
        ++pos_;
      }
      auto n = std::make_shared<Node>();
      n->op = Node::Num;
      n->value = v;
      return n;
    }
    return nullptr;
  }

  const std::string s_;
  size_t pos_ = 0;
  int nodes_ = 0;
};

unsigned long eval(const Node& e, unsigned long n) {
  switch (e.op) {
    case Node::Num: return e.value;
    case Node::Var: return n;
    case Node::Not: return !eval(*e.a, n);
    case Node::Neg: return 0UL - eval(*e.a, n);
    case Node::Mul: return eval(*e.a, n) * eval(*e.b, n);
    case Node::Div: {
      unsigned long d = eval(*e.b, n);
      return d == 0 ? 0 : eval(*e.a, n) / d;  // no trap on a rule that divides by zero
    }
    case Node::Mod: {
      unsigned long d = eval(*e.b, n);
      return d == 0 ? 0 : eval(*e.a, n) % d;
    }
    case Node::Add: return eval(*e.a, n) + eval(*e.b, n);
    case Node::Sub: return eval(*e.a, n) - eval(*e.b, n);
    case Node::Lt: return eval(*e.a, n) < eval(*e.b, n);
    case Node::Le: return eval(*e.a, n) <= eval(*e.b, n);
    case Node::Gt: return eval(*e.a, n) > eval(*e.b, n);
    case Node::Ge: return eval(*e.a, n) >= eval(*e.b, n);
    case Node::Eq: return eval(*e.a, n) == eval(*e.b, n);
    case Node::Ne: return eval(*e.a, n) != eval(*e.b, n);
    case Node::And: return eval(*e.a, n) && eval(*e.b, n);
    case Node::Or: return eval(*e.a, n) || eval(*e.b, n);
    case Node::Cond: return eval(*e.a, n) ? eval(*e.b, n) : eval(*e.c, n);
  }
  return 0;
}

std::string trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

}  // namespace

PluralForms::PluralForms() {
  ExprParser p("n != 1");
  expr_ = p.parse_all();
}
PluralForms::~PluralForms() = default;
PluralForms::PluralForms(const PluralForms&) = default;
PluralForms& PluralForms::operator=(const PluralForms&) = default;

bool PluralForms::parse(const std::string& header_value, PluralForms* out) {
  const auto np = header_value.find("nplurals");
  const auto pl = header_value.find("plural", np == std::string::npos ? 0 : np + 8);
  if (np == std::string::npos || pl == std::string::npos) return false;
  // nplurals = N ;
  std::string a = header_value.substr(np + 8, pl - np - 8);
  a = trim(a);
  if (a.empty() || a[0] != '=') return false;
  a = trim(a.substr(1));
  if (!a.empty() && a.back() == ';') a = trim(a.substr(0, a.size() - 1));
  if (a.empty() || a.size() > 3) return false;
  for (char c : a)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  const int nplurals = std::atoi(a.c_str());
  if (nplurals < 1 || nplurals > 100) return false;
  // plural = EXPR ;
  std::string b = trim(header_value.substr(pl + 6));
  if (b.empty() || b[0] != '=') return false;
  b = b.substr(1);
  const auto semi = b.find(';');
  if (semi != std::string::npos) {
    if (!trim(b.substr(semi + 1)).empty()) return false;
    b.resize(semi);
  }
  ExprParser p(b);
  NodeP e = p.parse_all();
  if (!e) return false;
  out->nplurals_ = nplurals;
  out->expr_ = std::move(e);
  return true;
}

unsigned long PluralForms::get_plural(unsigned long n) const { return expr_ ? eval(*expr_, n) : (n != 1); }

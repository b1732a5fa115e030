// Tree compression and permutation isomorphism.
#include "suite/core/core_types.h"

#include <utility>

metaNode::metaNode(std::string nodeType, std::string nodeKey, char order, std::vector<int> nodeChildren,
                   int64_t nodeWeight)
    : type(std::move(nodeType)),
      key(std::move(nodeKey)),
      bondOrder(order),
      children(std::move(nodeChildren)),
      weight(nodeWeight) {}

metaNode::metaNode(const metaNode& other) = default;

metaNode::~metaNode() = default;

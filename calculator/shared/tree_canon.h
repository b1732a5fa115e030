// Canonical strings of trees: rooted at the centroid (or both centroids) and
// encoded with sorted child codes, so isomorphic trees get equal strings.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "calculator/shared/molecule_graph.h"

// An atom typed exactly "X" counts as absent in sizes and codes.
int centroidDFS(molGraph& g, std::vector<int>& sizes, int index, int parent);
std::pair<int, int> centroid(molGraph& g, int root);
std::string treeCanonRecursive(molGraph& g, int index, int parent, char bondChar);
std::string centroidTreeCanon(molGraph& g, int root);

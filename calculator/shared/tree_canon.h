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
// The walk of centroid over subtree sizes the caller computed with the tree
// rooted at `start`: (centroid, the second centroid or -1).
std::pair<int, int> centroid(molGraph& g, std::vector<int>& sizes, int start);
std::string treeCanonRecursive(molGraph& g, int index, int parent, char bondChar);
std::string centroidTreeCanon(molGraph& g, int root);
// The same with the centroids given (second -1 when there is one).
std::string centroidTreeCanon(molGraph& g, std::pair<int, int> centroids);
